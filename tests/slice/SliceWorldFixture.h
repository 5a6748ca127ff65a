#pragma once
// A test world with physics and the slice system, and sliceable props built in code.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/IObjectSliced.h"
#include "engine/slice/SliceSystem.h"
#include "tests/support/TestWorld.h"

// Writes each object-sliced call it receives to a shared log as
// "label: original negative positive" (instance ids), and whether the halves were awake.
class SliceRecorder : public engine::Behaviour, public engine::IObjectSliced {
public:
    std::string label;
    void OnObjectSliced(engine::SceneObject& original, engine::SceneObject& negative,
                        engine::SceneObject& positive) override;

    static std::vector<std::string>& Log();
};

class SliceWorldTest : public ::testing::Test {
protected:
    SliceWorldTest();
    ~SliceWorldTest() override;

    engine::World& W() { return tw.World(); }

    // A dynamic box of `size` with a box mesh, a box collider and a RigidBody of `mass`, plus a
    // sliceable component of type T.
    template <class T>
    engine::SceneObject& Crate(const std::string& name, glm::vec3 position,
                               glm::vec3 size = glm::vec3(1.0f), float mass = 1.0f);
    // The trace events of that name.
    std::vector<engine::Value> Events(const std::string& name) const { return tw.Events(name); }

    testing_support::TestWorld tw;
    engine::PhysicsSystem* physics = nullptr;
    engine::SliceSystem* slicing = nullptr;
};

template <class T>
engine::SceneObject& SliceWorldTest::Crate(const std::string& name, glm::vec3 position,
                                           glm::vec3 size, float mass) {
    engine::SceneObject& crate = tw.Create(name);
    crate.GetTransform().SetPosition(position);
    crate.GetTransform().SetLocalScale(size);
    auto* renderer = crate.AddComponent<engine::MeshRenderer>();
    renderer->SetMesh("box");
    engine::Material wood;
    wood.color = engine::Color(0.6f, 0.4f, 0.2f);
    renderer->materials = {wood};
    crate.AddComponent<engine::BoxCollider>();
    crate.AddComponent<engine::RigidBody>()->SetMass(mass);
    crate.AddComponent<T>();
    return crate;
}
