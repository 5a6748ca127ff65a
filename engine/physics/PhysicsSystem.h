#pragma once
// PhysicsSystem: the physics world of one engine::World, on Bullet.
//
// Add it to the world before objects with physics components wake (the executable does so
// in InstallEngineSystems); components added to a world without it take no part in physics.
// At construction it reads content/physics/layers.json under the content root when the file
// exists (see PhysicsLayers.h); a broken file is a fatal content error of the world.
//
// Each physics step (World.h): after every FixedUpdate the world takes the transforms as
// they are (moved shapes and kinematic bodies follow, moved dynamic bodies are teleported),
// simulates the fixed step, writes the dynamic bodies' poses to their transforms and collects
// the contacts; after the step it calls the contact callbacks (Behaviour.h) of the objects
// involved, and of the bodies' objects when a collider sits on a child. Callbacks may
// destroy, deactivate or disable anything. Exits caused by disabling, deactivating or
// destroying a shape are delivered at once, inside the call that did it (also when a contact
// callback made it), while the leaving shape still exists. A scene being unloaded is not
// called back for the exits its own unloading causes (its objects are going); objects of
// other scenes are.
//
// Which pairs report: any pair with a dynamic body; a kinematic body with static or kinematic
// shapes (a kinematic blade touching a body); a trigger with anything but a static shape.
// Character movers report their hits through OnControllerHit, not collisions.
//
// Trace events (when a trace is written): `collision_enter` / `collision_exit` and
// `trigger_enter` / `trigger_exit` {a, b} (object names), and `physics_rest` {bodies} when
// every dynamic body has come to rest (after having moved).

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/WorldSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsDebugData.h"

namespace engine {

class World;
namespace physics_detail {
class PhysicsWorld;
struct StateAccess;
}  // namespace physics_detail

class PhysicsSystem : public WorldSystem {
    friend struct physics_detail::StateAccess;

public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    const char* SystemName() const override { return "physics"; }

    // The physics system of a world, nullptr when it has none.
    static PhysicsSystem* Of(World& world);

    void OnFixedStep(float dt) override;
    void OnAfterFixedStep() override;
    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;
    void OnAfterUpdate() override;
    void OnFrameEnd() override;

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& g);

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance, LayerMask mask, QueryTriggers triggers);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                         QueryTriggers triggers);

    // Shapes as lines (green: static, white: dynamic, blue: kinematic, yellow: triggers,
    // grey: sleeping) and the contact points of the last step.
    void CollectDebugData(PhysicsDebugData& out, bool shapes = true, bool contacts = true);

    int DynamicBodyCount() const;
    int AwakeBodyCount() const;
    size_t TouchingPairCount() const;

private:
    World& _world;
    std::unique_ptr<physics_detail::PhysicsWorld> _impl;
    bool _wasMoving = false;
};

}  // namespace engine
