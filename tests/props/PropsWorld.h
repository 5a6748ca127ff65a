#pragma once
// A test world for the level props: physics, the slice system, tweens and recorded haptics,
// the game's content folder (templates, models), with boxes, damage receivers and a level with
// a player built in code.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/IDamageable.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/services/RecordingServices.h"
#include "engine/slice/SliceSystem.h"
#include "tests/support/TestWorld.h"

class LevelController;
class PlayerController;

// Counts the damage it receives, as "force" or "plain".
class DamageRecorder : public engine::Behaviour, public IDamageable {
public:
    std::vector<std::string> hits;
    void GetDamage(bool force) override { hits.push_back(force ? "force" : "plain"); }
};

class PropsWorld : public ::testing::Test {
protected:
    PropsWorld();
    ~PropsWorld() override;

    engine::World& W() { return tw.World(); }

    // A box collider of `size` at `position`; a kinematic body unless `isStatic`.
    engine::SceneObject& Box(const std::string& name, glm::vec3 position,
                             glm::vec3 size = glm::vec3(1.0f), bool isTrigger = false,
                             bool isStatic = false);
    // A level controller with a player on a box body at `position` (the player's shape).
    PlayerController& LevelWithPlayer(glm::vec3 position);

    std::vector<engine::Value> Events(const std::string& name) const { return tw.Events(name); }

    testing_support::TestWorld tw{BLADELINE_CONTENT_DIR};
    engine::RecordingHaptics haptics;
};
