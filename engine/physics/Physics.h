#pragma once
// Physics: queries and settings of the current world's physics (World::Current()).
// Queries see every shape where its transform is now, also when it moved since the last
// step. Results hold raw pointers valid for the calling function only.

#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/PhysicsLayers.h"

namespace engine {

class Collider;
class RigidBody;

struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  // the collider's body, nullptr when static
    glm::vec3 point{0.0f};           // world space
    glm::vec3 normal{0.0f};          // unit, of the surface hit
    float distance = 0;              // metres from the ray's origin
};

// Whether a query reports triggers: as the global setting says, never, or always.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest shape along the ray within `maxDistance` metres on the layers of `mask`.
    // `direction` need not be unit; a zero direction hits nothing.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, LayerMask mask = LayerMask::All(),
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every shape that overlaps the sphere, each once, in the order the shapes entered the world.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                LayerMask mask = LayerMask::All(),
                                                QueryTriggers triggers = QueryTriggers::UseGlobal);

    // The world's gravity, m/s^2 (default from the layers file).
    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& g);
    // The global query setting: whether queries report triggers (UseGlobal).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
};

}  // namespace engine
