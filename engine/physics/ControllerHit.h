#pragma once
// What a behaviour's OnControllerHit receives: one shape that a CharacterMover ran into
// during a Move of the behaviour's own object. Pointers are valid during the callback only.

#include <glm/glm.hpp>

namespace engine {

class CharacterMover;
class Collider;
class RigidBody;

struct ControllerHit {
    CharacterMover* controller = nullptr;
    Collider* collider = nullptr;    // the shape hit
    RigidBody* rigidBody = nullptr;  // its body, nullptr for a static shape
    glm::vec3 point{0.0f};           // world space, on the hit surface
    glm::vec3 normal{0.0f};          // unit, of the hit surface towards the mover
    glm::vec3 moveDirection{0.0f};   // unit direction of the Move that hit it
    float moveLength = 0;            // metres, the length of that Move's requested motion
};

}  // namespace engine
