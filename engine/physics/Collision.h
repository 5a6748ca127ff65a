#pragma once
// What a behaviour's OnCollisionEnter/Stay/Exit receives. The pointers are valid during the
// callback only (keep a Ref to hold on to anything).

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
    glm::vec3 point{0.0f};   // world space, between the two surfaces
    glm::vec3 normal{0.0f};  // unit, from the other shape towards this one
    float separation = 0;    // metres; negative while the shapes overlap
};

struct Collision {
    Collider* collider = nullptr;        // the other shape
    RigidBody* rigidBody = nullptr;      // the other shape's body, nullptr when it is static
    Collider* thisCollider = nullptr;    // the shape of this side that touches
    std::vector<ContactPoint> contacts;  // empty on exit
    // This side's velocity minus the other's at the contact, m/s (for an enter, as the
    // bodies moved just before the step that brought them together).
    glm::vec3 relativeVelocity{0.0f};

    SceneObject& OtherObject() const;
};

}  // namespace engine
