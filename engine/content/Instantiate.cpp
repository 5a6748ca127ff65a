/*
 * Makes copies of live objects and instances of template files. The live entry points all end in
 * CopyLive, which settles the pose and the scene and hands the work to ObjectCopier. A template
 * instead becomes a one-object scene description that SceneFile reads and SceneBuilder builds.
 * Both routes attach the result to a parent when one is given and otherwise use the active scene,
 * creating an empty one if there is none.
 */
#include "engine/content/Instantiate.h"

#include <filesystem>
#include <optional>

#include "engine/content/ObjectCopier.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Builds a placed copy under `parent`, or as a root of the active scene.
SceneObject* BuildPlaced(World& world, const SceneDesc& desc, Transform* parent) {
    // Build reports the roots it made here; the description from InstantiateTemplate holds one
    // object, so the front entry is the instance.
    std::vector<SceneObject*> roots;
    Scene* scene = parent ? nullptr : world.Scenes().ActiveScene();
    if (!parent && !scene) scene = &world.Scenes().CreateEmptyScene("Untitled");
    if (auto error = SceneBuilder::Build(world, desc, scene, parent, &roots)) {
        Log::Error("cannot copy: " + error->ToString());
        return nullptr;
    }
    return roots.empty() ? nullptr : roots.front();
}

Scene* SceneForRoot(World& world) {
    Scene* scene = world.Scenes().ActiveScene();
    return scene ? scene : &world.Scenes().CreateEmptyScene("Untitled");
}

// A copy under `parent`, or as a root of the active scene; the pose is in world space.
SceneObject* CopyLive(const SceneObject& original, Transform* parent, const glm::vec3* position,
                      const glm::quat* rotation, std::span<const Component* const> leftOut = {}) {
    // Stays empty when neither position nor rotation is passed, and the copier then gets a null
    // pose.
    std::optional<ObjectCopier::Pose> pose;
    if (position || rotation) {
        const Transform& t = original.GetTransform();
        pose = ObjectCopier::Pose{position ? *position : t.LocalPosition(),
                                  rotation ? *rotation : t.LocalRotation()};
        // The copier's pose is relative to the parent, so a world pose is converted first. With an
        // unrotated, unscaled parent at (10, 0, 0), world position (12, 0, 0) becomes (2, 0, 0).
        if (parent) {
            pose->position = parent->InverseTransformPoint(pose->position);
            pose->rotation = glm::inverse(parent->Rotation()) * pose->rotation;
        }
    }
    Scene* scene = parent ? nullptr : SceneForRoot(original.GetWorld());
    return ObjectCopier::Copy(original, parent, scene, pose ? &*pose : nullptr, leftOut);
}

// At the root the copy takes the original's world pose; under a parent its local values.
SceneObject* CopyInPlace(const SceneObject& original, Transform* parent,
                         std::span<const Component* const> leftOut = {}) {
    if (parent) return CopyLive(original, parent, nullptr, nullptr, leftOut);
    // A root has no parent to add its offset, so local values would move the copy. An original at
    // local (1, 0, 0) under a plain parent at (5, 0, 0) is copied to (6, 0, 0).
    const glm::vec3 position = original.GetTransform().Position();
    const glm::quat rotation = original.GetTransform().Rotation();
    return CopyLive(original, nullptr, &position, &rotation, leftOut);
}

}  // namespace

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
    return CopyInPlace(original, parent);
}

SceneObject* Instantiate(const SceneObject& original, const glm::vec3& position,
                         const glm::quat& rotation, Transform* parent) {
    return CopyLive(original, parent, &position, &rotation);
}

std::vector<SceneObject*> InstantiateCopies(const SceneObject& original, int count,
                                            Transform* parent,
                                            std::span<const Component* const> leftOut) {
    std::vector<SceneObject*> copies;
    // A null copy is skipped, so the result can be shorter than count; a count of zero or less
    // gives an empty list.
    for (int i = 0; i < count; ++i)
        if (SceneObject* copy = CopyInPlace(original, parent, leftOut)) copies.push_back(copy);
    return copies;
}

SceneObject* InstantiateTemplate(const std::string& name, Transform* parent) {
    // Without a current world this returns nullptr and logs nothing, unlike a template that fails
    // to read or build.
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
