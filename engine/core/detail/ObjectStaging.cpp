/*
 * Builds object trees that stay marked as staged until they are complete. NewObject gives each
 * object to the world and links it to its parent, but sets no scene; Attach later hangs the root
 * in place, sets the scene for the whole tree and clears the marks.
 */
#include "engine/core/detail/ObjectStaging.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

SceneObject& ObjectStaging::NewObject(World& world, const std::string& name, Transform* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(world, name));
    SceneObject& object = *owned;
    object._staged = true;
    world.AdoptObject(std::move(owned));
    if (parent) {
        object.GetTransform()._parent = parent;
        parent->_children.push_back(&object.GetTransform());
    }
    return object;
}

void ObjectStaging::Attach(SceneObject& root, Transform* parent, Scene* scene) {
    if (parent) {
        root.GetTransform()._parent = parent;
        parent->_children.push_back(&root.GetTransform());
        root.SetSceneRecursive(parent->GetObject().GetScene());
    } else {
        root.SetSceneRecursive(scene);
        if (scene) scene->AddRoot(&root);
    }
    // Comes after linking, so no object loses its mark before its parent and scene are set. This
    // clears flags and wakes nothing itself.
    Unstage(root);
}

void ObjectStaging::Unstage(SceneObject& object) {
    object._staged = false;
    for (Transform* child : object.GetTransform().Children()) Unstage(child->GetObject());
}

}  // namespace engine
