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

// Places the copy's root before it is woken, so Awake sees where it is. The pose is given in
// world space; it is converted for a parent.
void PlaceRoot(SceneDesc& desc, Transform* parent, const glm::vec3* position,
               const glm::quat* rotation) {
    if (!position && !rotation) return;
    ObjectDesc& root = desc.objects.front();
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

// Builds a placed copy under `parent`, or as a root of the active scene.
SceneObject* BuildPlaced(World& world, const SceneDesc& desc, Transform* parent) {
    std::vector<SceneObject*> roots;
    Scene* scene = parent ? nullptr : world.Scenes().ActiveScene();
    if (!parent && !scene) scene = &world.Scenes().CreateEmptyScene("Untitled");
    if (auto error = SceneBuilder::Build(world, desc, scene, parent, &roots)) {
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
    PlaceRoot(desc, parent, position, rotation);
    return BuildPlaced(original.GetWorld(), desc, parent);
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
    if (!parent) {
        const glm::vec3 position = original.GetTransform().Position();
        const glm::quat rotation = original.GetTransform().Rotation();
        PlaceRoot(desc, nullptr, &position, &rotation);
    }
    for (int i = 0; i < count; ++i)
        if (SceneObject* copy = BuildPlaced(original.GetWorld(), desc, parent))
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
    return BuildPlaced(*world, desc, parent);
}

}  // namespace engine
