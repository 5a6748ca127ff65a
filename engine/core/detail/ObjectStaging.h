#pragma once
// ObjectStaging: how a tree of objects is built before the world may see it. A scene file being
// built and a copy being made both create staged objects: they exist and are filled in, but
// nothing wakes them until the whole tree is attached to its parent or scene and unstaged at
// once, so no component of the tree sees a half-made sibling.

#include <string>

namespace engine {

class Scene;
class SceneObject;
class Transform;
class World;

class ObjectStaging {
public:
    // A new staged object owned by `world`, a child of `parent` when it is given.
    static SceneObject& NewObject(World& world, const std::string& name, Transform* parent);
    // Hangs the staged `root` under `parent`, or makes it a root of `scene` (none: a detached
    // root), then unstages its whole tree.
    static void Attach(SceneObject& root, Transform* parent, Scene* scene);

private:
    static void Unstage(SceneObject& object);
};

}  // namespace engine
