#pragma once
// Copying objects: live objects (any object can serve as a template) and template files.
//
// The copy is created at once and woken (Awake/OnEnable) before the call returns; it starts
// before its first Update. It holds what a scene file of the original would (ObjectCopier.h):
// registered components and fields. References between objects inside the copied tree are
// remapped to the copies; references to objects outside it keep pointing at the same objects.
// Without a parent the copy is a root of the active scene.

#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Component;
class SceneObject;
class Transform;

SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, const glm::vec3& position,
                         const glm::quat& rotation, Transform* parent = nullptr);

// `count` copies of `original`, each as Instantiate(original, parent) makes one. The copies are
// made and woken one after the other, each from the original as it is then. A copy destroyed
// while it wakes is left out. Components of the original's tree listed in `leftOut` are not
// copied: for copies that would replace them at once (as a cut's halves replace the colliders).
std::vector<SceneObject*> InstantiateCopies(const SceneObject& original, int count,
                                            Transform* parent = nullptr,
                                            std::span<const Component* const> leftOut = {});

// Copies content/templates/<name>.json. Returns nullptr (and logs the error) for a missing or
// broken template.
SceneObject* InstantiateTemplate(const std::string& name, Transform* parent = nullptr);

}  // namespace engine
