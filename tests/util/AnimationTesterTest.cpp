/*
 * Loads a one-object scene from JSON text and checks that two tester components drive the
 * animation components beside them: one fires an animator trigger, the other plays a clip. Both
 * references are asserted after Init and before Play uses them.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "tests/support/TestWorld.h"
#include "util/AnimationTester.h"

using testing_support::TestWorld;

namespace {

// The Play trigger is the only condition on the only transition, so Dance can be reached only by
// firing it.
const char* kScene = R"({"objects": [
  {"id": 1, "name": "Dummy", "components": [
    {"type": "AnimationTester_Animator"},
    {"type": "AnimationTester_Legacy"},
    {"type": "Animator", "controller": {
      "parameters": [{"name": "Play", "type": "Trigger"}],
      "states": [{"name": "Idle"}, {"name": "Dance"}],
      "defaultState": "Idle",
      "transitions": [{"from": "Idle", "to": "Dance", "conditions": [{"parameter": "Play", "mode": "If"}]}]}},
    {"type": "ClipPlayer", "clip": "Hop", "clips": [
      {"name": "Hop", "curves": [{"path": "", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}]}]}]}
]})";

TEST(AnimationTesterTest, PlayFiresTheTriggerAndPlaysTheDefaultClipOfTheSameObject) {
    TestWorld tw;
    tw.World().AddSystem<engine::AnimationSystem>(tw.World());
    ASSERT_TRUE(tw.LoadSceneText(kScene));
    auto* withAnimator = tw.World().FindFirst<AnimationTester_Animator>();
    auto* legacy = tw.World().FindFirst<AnimationTester_Legacy>();
    withAnimator->Init();
    legacy->Init();
    ASSERT_TRUE(withAnimator->animator);
    ASSERT_TRUE(legacy->anim);
    // A frame runs before Play to show the animator resting in Idle; without it, Dance could not
    // be told from a wrong starting state.
    tw.Step();
    EXPECT_TRUE(withAnimator->animator->IsInState("Idle"));
    withAnimator->Play();
    legacy->Play();
    tw.Step(2);
    EXPECT_TRUE(withAnimator->animator->IsInState("Dance"));
    EXPECT_EQ(legacy->anim->PlayingClip(), "Hop");
}

}  // namespace
