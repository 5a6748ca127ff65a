// The interface and animation samples load, run, and do what they show.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiWorld.h"

using ui_tests::UiWorld;

namespace {

// A file that cannot be opened gives an empty string and no error here, so a missing sample has to
// be noticed by the check on LoadSceneText.
std::string ReadSample(const std::string& name) {
    std::ifstream in(std::string(BLADELINE_CONTENT_DIR) + "/samples/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SampleWorld : UiWorld {
    // The base constructor has run by now, so the systems are added in the order input, interface,
    // animation, tweens, and all of them are there before a sample is loaded.
    SampleWorld() {
        World().AddSystem<engine::AnimationSystem>(World());
        World().AddSystem<engine::TweenSystem>(World());
    }
};

TEST(SampleTest, InterfaceShowcaseClicksAndSteers) {
    SampleWorld tw;
    ASSERT_TRUE(tw.LoadSceneText(ReadSample("ui_showcase.json"), "ui_showcase.json"));
    tw.Step();
    tw.Tap(270, 645);
    EXPECT_EQ(tw.Find<engine::ui::Text>("Canvas/Status")->text, "GO! GO! GO!");
    engine::Transform& hero = tw.World().FindObject("Hero")->GetTransform();
    const glm::vec3 start = hero.Position();
    tw.Press(200, 790);
    // Window y grows downwards, so going from 790 to 740 pushes the stick up by 50 pixels. No
    // release follows, which keeps the stick held through the ten steps.
    tw.Drag(200, 740);
    tw.Step(10);
    EXPECT_GT(hero.Position().z, start.z + 0.3f);  // pushed up: the hero runs away from the camera
    tw.Overlay();
}

TEST(SampleTest, AnimationShowcaseSwingsAndTweens) {
    SampleWorld tw;
    ASSERT_TRUE(
        tw.LoadSceneText(ReadSample("anim_tween_showcase.json"), "anim_tween_showcase.json"));
    auto* knight = tw.World().FindObject("Knight")->GetComponent<engine::Animator>();
    // A copy taken before stepping, so that the tween's change to the scale can be seen against
    // it.
    const glm::vec3 gem = tw.World().FindObject("Gem")->GetTransform().LocalScale();
    tw.Step(50);  // half the idle clip's length, and a little
    EXPECT_TRUE(knight->IsInState("Swing"));
    EXPECT_NE(tw.World().FindObject("Gem")->GetTransform().LocalScale(), gem);
    tw.Overlay();
}

}  // namespace
