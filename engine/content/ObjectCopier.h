#pragma once
// ObjectCopier: copies a live object and its children object to object (Instantiate.h).
//
// The copy is what writing the tree to a scene file and reading it back would build, without
// the file: each object's name, active flag, tag, layer and local transform (rotations with the
// precision of the file's Euler degrees), and its components of registered, creatable types
// with their enabled flags and registered fields (FieldCopy.h). A component of any other type
// is left out with a warning. References into the tree point at the copies, references out of
// it at the same targets.
//
// As a scene load does, the whole tree is created before any field is set, the fields are set
// before the copy joins its parent or scene, and the copy is woken (Awake/OnEnable, depth first)
// before Copy returns. Objects and components are created in the order the file would list them,
// so instance ids and handles come out as a load of that file gives them.

#include <memory>
#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Component;
class Scene;
class SceneObject;
class Transform;
struct TypeInfo;

class ObjectCopier {
public:
    // The copy's root pose, local to its parent (world space for a root of a scene).
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };

    // Copies `original` under `parent`, or as a root of `scene` when `parent` is null. Without
    // `rootPose` the root keeps the original's local position and rotation. The components of
    // the tree listed in `leftOut` are not copied (references to them read as a file whose
    // object lacks them would).
    static SceneObject* Copy(const SceneObject& original, Transform* parent, Scene* scene,
                             const Pose* rootPose, std::span<const Component* const> leftOut = {});

private:
    class Tree;

    static SceneObject& CopyObject(const SceneObject& original, Transform* parent, Tree& tree);
    static void CopyComponents(const SceneObject& original, SceneObject& copy, Tree& tree);
    static SceneObject& NewStagedObject(const SceneObject& original, Transform* parent);
    static Component& AttachCopy(SceneObject& copy, const Component& original,
                                 const TypeInfo& type);
};

}  // namespace engine
