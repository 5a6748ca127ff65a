/*
 * Gives physics tests a steppable world and a component that records what the engine reports. A
 * test creates shapes through the fixture, attaches a log to an object of interest, steps the
 * world and then compares the recorded entries. Text entries keep the order in which callbacks
 * arrived, while the full collision and hit data is stored beside them for closer checks.
 */
#pragma once
// A test world with the physics system and helpers to build shapes in code.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

// Writes every contact callback it receives as "kind:other-object-name".
class ContactLog : public engine::Behaviour {
public:
    std::vector<std::string> log;
    // Filled only through Note, so trigger and controller entries in the text log have no
    // counterpart here.
    std::vector<engine::Collision> collisions;
    std::vector<engine::ControllerHit> hits;
    // Off by default, so stay callbacks add neither text nor collision data unless a test asks for
    // them.
    bool recordStay = false;

    void OnCollisionEnter(const engine::Collision& c) override { Note("enter", c); }
    void OnCollisionStay(const engine::Collision& c) override {
        if (recordStay) Note("stay", c);
    }
    void OnCollisionExit(const engine::Collision& c) override { Note("exit", c); }
    void OnTriggerEnter(engine::Collider& other) override {
        log.push_back("trigger_enter:" + other.Name());
    }
    void OnTriggerStay(engine::Collider& other) override {
        if (recordStay) log.push_back("trigger_stay:" + other.Name());
    }
    void OnTriggerExit(engine::Collider& other) override {
        log.push_back("trigger_exit:" + other.Name());
    }
    void OnControllerHit(const engine::ControllerHit& hit) override {
        hits.push_back(hit);
        // The name is stored as text, so counting still works after the other object has been
        // destroyed.
        log.push_back("hit:" + hit.collider->Name());
    }
    // Counts entries equal to the whole string, kind prefix included.
    int Count(const std::string& entry) const;

private:
    void Note(const char* kind, const engine::Collision& c) {
        log.push_back(std::string(kind) + ":" + c.collider->Name());
        collisions.push_back(c);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest();

    engine::World& W() { return tw.World(); }
    // Converts seconds to steps at 60 per second. Adding 0.5 before the cast rounds to the nearest
    // step, so a product just under 90 still gives 90 and not 89.
    void Seconds(float s) { tw.Step(static_cast<int>(s * 60.0f + 0.5f)); }

    engine::SceneObject& Ground(float size = 40, const std::string& name = "Ground");
    engine::SceneObject& StaticBox(const std::string& name, const glm::vec3& pos,
                                   const glm::vec3& size);
    engine::SceneObject& DynamicBox(const std::string& name, const glm::vec3& pos,
                                    const glm::vec3& size = glm::vec3(1), float mass = 1);
    engine::SceneObject& DynamicSphere(const std::string& name, const glm::vec3& pos,
                                       float radius = 0.5f, float mass = 1);
    engine::SceneObject& TriggerBox(const std::string& name, const glm::vec3& pos,
                                    const glm::vec3& size);

    testing_support::TestWorld tw;
    // Set by the constructor to the system that was added to the test world.
    engine::PhysicsSystem* physics = nullptr;
};
