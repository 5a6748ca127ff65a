#include "engine/content/Instantiate.h"

#include <filesystem>

#include "engine/content/SceneBuilder.h"
#include "engine/content/SceneWriter.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

SceneObject* BuildCopy(World& world, const SceneDesc& desc, Transform* parent,
                       const glm::vec3* position, const glm::quat* rotation) {
    std::vector<SceneObject*> roots;
    // Place the copy before waking it, so Awake sees where it is.
    SceneDesc placed = desc;
    if (position || rotation) {
        ObjectDesc& root = placed.objects.front();
        // The pose is given in world space; convert it for a parent.
        glm::vec3 p = position ? *position : root.position;
        glm::quat q = rotation ? *rotation : root.rotation;
        if (parent) {
            p = parent->InverseTransformPoint(p);
            q = glm::inverse(parent->Rotation()) * q;
        }
        root.position = p;
        root.rotation = q;
        root.overrides.position = root.overrides.rotation = true;
    }
    Scene* scene = parent ? nullptr : world.Scenes().ActiveScene();
    if (!parent && !scene) scene = &world.Scenes().CreateEmptyScene("Untitled");
    if (auto error = SceneBuilder::Build(world, placed, scene, parent, &roots)) {
        Log::Error("cannot copy: " + error->ToString());
        return nullptr;
    }
    return roots.empty() ? nullptr : roots.front();
}

bool ReadLive(const SceneObject& original, SceneDesc& desc) {
    const Value copy = SceneWriter::ToValue({const_cast<SceneObject*>(&original)}, true);
    if (auto error = SceneFile::FromValue(copy, "copy of '" + original.Name() + "'", desc)) {
        Log::Error("cannot copy: " + error->ToString());
        return false;
    }
    return true;
}

SceneObject* CopyLive(const SceneObject& original, Transform* parent, const glm::vec3* position,
                      const glm::quat* rotation) {
    SceneDesc desc;
    if (!ReadLive(original, desc)) return nullptr;
    return BuildCopy(original.GetWorld(), desc, parent, position, rotation);
}

}  // namespace

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
    if (parent) return CopyLive(original, parent, nullptr, nullptr);  // keeps the local values
    const glm::vec3 position = original.GetTransform().Position();
    const glm::quat rotation = original.GetTransform().Rotation();
    return CopyLive(original, nullptr, &position, &rotation);
}

SceneObject* Instantiate(const SceneObject& original, const glm::vec3& position,
                         const glm::quat& rotation, Transform* parent) {
    return CopyLive(original, parent, &position, &rotation);
}

std::vector<SceneObject*> InstantiateCopies(const SceneObject& original, int count,
                                            Transform* parent) {
    std::vector<SceneObject*> copies;
    SceneDesc desc;
    if (count <= 0 || !ReadLive(original, desc)) return copies;
    // As Instantiate: under a parent the local values stay, at the root the world pose does.
    const glm::vec3 position = original.GetTransform().Position();
    const glm::quat rotation = original.GetTransform().Rotation();
    for (int i = 0; i < count; ++i)
        if (SceneObject* copy =
                BuildCopy(original.GetWorld(), desc, parent, parent ? nullptr : &position,
                          parent ? nullptr : &rotation))
            copies.push_back(copy);
    return copies;
}

SceneObject* InstantiateTemplate(const std::string& name, Transform* parent) {
    World* world = World::Current();
    if (!world) return nullptr;
    const std::string templateDir =
        (std::filesystem::path(world->Scenes().ContentRoot()) / "templates").string();
    // A one-object scene holding just the template instance reuses the template reader.
    Value doc = Value::MakeObject(
        {{"objects", Value::MakeArray({Value::MakeObject({{"template", name}})})}});
    SceneDesc desc;
    if (auto error = SceneFile::FromValue(doc, "template " + name, desc, templateDir)) {
        Log::Error("cannot copy template: " + error->ToString());
        return nullptr;
    }
    return BuildCopy(*world, desc, parent, nullptr, nullptr);
}

}  // namespace engine
