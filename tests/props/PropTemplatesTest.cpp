// The prop, trap and trigger templates of content/templates: they read, and their wiring works.

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "props/DeathBox.h"
#include "props/GravitySwitch.h"
#include "props/Rotator.h"
#include "tests/props/PropsWorld.h"

namespace {

// Each template is loaded through a one-object scene, so the scene reader and the template reader
// both run before a test looks at the result.
class PropTemplatesTest : public PropsWorld {
protected:
    // The position is set after loading, so it replaces the one the template gives. Failure
    // throws, since a gtest ASSERT needs a void function and this one returns a reference.
    engine::SceneObject& Instance(const std::string& name, glm::vec3 position) {
        engine::Scene* scene = tw.LoadSceneText(R"({"objects": [{"template": ")" + name + R"("}]})",
                                                name + "-instance.json");
        if (!scene) throw std::runtime_error(name + " does not read");
        engine::SceneObject& root = *scene->RootObjects().back();
        root.GetTransform().SetPosition(position);
        return root;
    }
};

TEST_F(PropTemplatesTest, EveryPropTemplateReads) {
    for (const char* name :
         {"prop_crate", "prop_barrel", "prop_fence", "prop_pillar", "prop_tree_small",
          "prop_barrel_explosive", "prop_crate_push", "trap_spikes", "trap_blade", "platform_fall",
          "trigger_turn", "gate_end"}) {
        SCOPED_TRACE(name);
        Instance(name, glm::vec3(0.0f));
    }
}

TEST_F(PropTemplatesTest, TheBladeTrapsTurningBladeKillsWhatStandsInItsSweep) {
    engine::SceneObject& trap = Instance("trap_blade", glm::vec3(0.0f));
    auto* blade = trap.GetComponentInChildren<DeathBox>();
    ASSERT_NE(blade, nullptr);
    EXPECT_NE(blade->GetComponent<Rotator>(), nullptr);
    // Beside the post, off the blade's starting line (along x), at the blade's height.
    auto& victim = *Box("Victim", {0, 0.92f, 0.9f}, glm::vec3(0.3f)).AddComponent<DamageRecorder>();
    // The victim's near side is at z = 0.9 - 0.15 = 0.75, so a blade still lying along x has not
    // reached it.
    tw.Step(2);
    EXPECT_TRUE(victim.hits.empty());
    tw.Step(75);  // the first quarter turn flicks the blade through z and back, and through again
    ASSERT_EQ(victim.hits.size(), 2u);
    EXPECT_EQ(victim.hits[0], "plain");
}

TEST_F(PropTemplatesTest, TheFallingPlatformDropsOnceSomethingLandsOnIt) {
    engine::SceneObject& platform = Instance("platform_fall", {0, 3, 0});
    tw.Step(30);
    EXPECT_FLOAT_EQ(platform.GetTransform().Position().y, 3.0f);
    // The visitor is kinematic and hangs in place with its underside at y = 3.5 - 0.25 = 3.25. It
    // only has to touch the platform, whose fall then leaves it behind.
    Box("Visitor", {0, 3.5f, 0}, glm::vec3(0.5f));
    tw.Step(40);
    // The bound of 2 demands a drop of more than one unit from the start height of 3.
    EXPECT_LT(platform.GetTransform().Position().y, 2.0f);
    ASSERT_EQ(Events("gravity_switch").size(), 1u);
}

}  // namespace
