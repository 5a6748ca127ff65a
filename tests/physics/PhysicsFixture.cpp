/*
 * Prepares the world for physics tests and builds the shapes they ask for. The constructor clears
 * the layer table and then adds the physics system, before a test body creates anything. The box
 * helpers build on one another: a static box gains a body to become dynamic, or has its collider
 * switched to a trigger.
 */
#include "tests/physics/PhysicsFixture.h"

#include <algorithm>

#include "engine/physics/PhysicsLayers.h"

using namespace engine;

int ContactLog::Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

PhysicsTest::PhysicsTest() {
    // Layers are reached through a global accessor, so names set by one test would otherwise still
    // be there in the next.
    PhysicsLayers::Current().Reset();
    physics = &W().AddSystem<PhysicsSystem>(W());
}

SceneObject& PhysicsTest::Ground(float size, const std::string& name) {
    // A 1 m thick slab centred at -0.5 has its top at y = 0.
    return StaticBox(name, {0, -0.5f, 0}, {size, 1, size});
}

SceneObject& PhysicsTest::StaticBox(const std::string& name, const glm::vec3& pos,
                                    const glm::vec3& size) {
    SceneObject& o = tw.Create(name);
    o.GetTransform().SetPosition(pos);
    o.AddComponent<BoxCollider>()->SetSize(size);
    return o;
}

SceneObject& PhysicsTest::DynamicBox(const std::string& name, const glm::vec3& pos,
                                     const glm::vec3& size, float mass) {
    SceneObject& o = StaticBox(name, pos, size);
    o.AddComponent<RigidBody>()->SetMass(mass);
    return o;
}

SceneObject& PhysicsTest::DynamicSphere(const std::string& name, const glm::vec3& pos, float radius,
                                        float mass) {
    SceneObject& o = tw.Create(name);
    o.GetTransform().SetPosition(pos);
    o.AddComponent<SphereCollider>()->SetRadius(radius);
    o.AddComponent<RigidBody>()->SetMass(mass);
    return o;
}

SceneObject& PhysicsTest::TriggerBox(const std::string& name, const glm::vec3& pos,
                                     const glm::vec3& size) {
    SceneObject& o = StaticBox(name, pos, size);
    o.GetComponent<BoxCollider>()->SetTrigger(true);
    return o;
}
