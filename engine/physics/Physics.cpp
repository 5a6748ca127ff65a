/*
 * Forwards static calls to the physics of the current world, looked up anew on each call that
 * needs it. Without such a system, queries find nothing and SetGravity has no effect. The layer
 * matrix and the trigger setting live in the shared PhysicsLayers instead, so those calls work
 * without a world.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

PhysicsSystem* Current() {
    World* world = World::Current();
    return world ? PhysicsSystem::Of(*world) : nullptr;
}

}  // namespace

// Needs a non-null collider, which a default-constructed Collision does not have.
SceneObject& Collision::OtherObject() const {
    return collider->GetObject();
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, LayerMask mask, QueryTriggers triggers) {
    PhysicsSystem* system = Current();
    // Without a system this is false and hit stays as the caller passed it.
    return system && system->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
    PhysicsSystem* system = Current();
    return system ? system->OverlapSphere(center, radius, mask, triggers)
                  : std::vector<Collider*>{};
}

glm::vec3 Physics::Gravity() {
    PhysicsSystem* system = Current();
    // With no system, the answer is the default that a layers file can set.
    return system ? system->Gravity() : PhysicsLayers::Current().DefaultGravity();
}

void Physics::SetGravity(const glm::vec3& g) {
    if (PhysicsSystem* system = Current()) system->SetGravity(g);
}

bool Physics::QueriesHitTriggers() {
    return PhysicsLayers::Current().QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsLayers::Current().SetQueriesHitTriggers(hit);
}

// The table stores which layers collide, so the flag is inverted here and again in the getter:
// ignoring layers 4 and 5 stores false for that pair.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsLayers::Current().SetLayersCollide(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !PhysicsLayers::Current().LayersCollide(a, b);
}

}  // namespace engine
