/*
 * Tests the animator by loading a small scene from JSON text and stepping the world in frames of
 * fixed length. KnightWorld adds the animation system, loads the scene and finds the animator and
 * the sword; a test then sets parameters, steps, and reads the state or the sword's pose. Hooks
 * and clip events leave their traces in the shared HookCalls list and in Striker::hits. The test
 * of bad controllers uses a plain TestWorld, since its scenes are meant to fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "tests/support/TestWorld.h"

using engine::Animator;
using engine::AnimatorStateInfo;
using testing_support::TestWorld;

namespace anim_tests {

// One recorded hook call. The state's name is copied into a string of its own, so the record does
// not depend on the info passed to the hook, and the animator pointer tells the original from a
// copy.
struct HookCall {
    std::string what;
    std::string state;
    std::string label;
    Animator* animator;
    float time;
};
// One list for all hook instances, because the hooks are created from the scene text and the tests
// hold no pointer to them.
std::vector<HookCall>& HookCalls() {
    static std::vector<HookCall> calls;
    return calls;
}

class RecordingHook : public engine::AnimatorStateHook {
public:
    // Filled from the scene text; it shows which state's hook made a call.
    std::string label;
    void OnStateEnter(Animator& a, const AnimatorStateInfo& s) override { Record("enter", a, s); }
    void OnStateUpdate(Animator& a, const AnimatorStateInfo& s) override { Record("update", a, s); }
    void OnStateExit(Animator& a, const AnimatorStateInfo& s) override { Record("exit", a, s); }

private:
    void Record(const char* what, Animator& a, const AnimatorStateInfo& s) {
        HookCalls().push_back({what, std::string(s.name), label, &a, s.time});
    }
};

// Counts the calls a clip event makes.
class Striker : public engine::Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
};

}  // namespace anim_tests

using anim_tests::HookCalls;
using anim_tests::RecordingHook;
using anim_tests::Striker;

// The scene text refers to the hook and its label by these names, so a rename here has to be made
// there too.
BL_REGISTER_STATE_HOOK(RecordingHook, t) {
    t.Field("label", &RecordingHook::label);
}
BL_REGISTER_COMPONENT(Striker, t) {
    // The Swing clip's event calls Hit by this name.
    t.Operation("Hit", &Striker::Hit);
}

namespace {

// A body with a sword: idle holds the sword level, running raises it, attacking swings and spins
// it and strikes half way through.
const char* kKnight = R"({"objects": [
  {"id": 1, "name": "Knight", "components": [
    {"type": "Striker"},
    {"type": "Animator", "controller": {
      "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Attack", "type": "Trigger"},
                     {"name": "Death", "type": "Trigger"}, {"name": "Grounded", "type": "Bool", "default": true}],
      "clips": [
        {"name": "Idle", "loop": true, "curves": [{"path": "Sword", "property": "position", "keys": [[0, 0, 1, 0], [1, 0, 1, 0]]}]},
        {"name": "Run", "loop": true, "curves": [{"path": "Sword", "property": "position", "keys": [[0, 0, 3, 0], [1, 0, 3, 0]]}]},
        {"name": "Swing", "curves": [{"path": "Sword", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 0, 720, 0]]}],
         "events": [{"time": 0.25, "component": "Striker", "operation": "Hit"}]}],
      "states": [
        {"name": "Idle", "clip": "Idle", "hooks": [{"type": "RecordingHook", "label": "idle"}]},
        {"name": "Run", "clip": "Run"},
        {"name": "Attack", "clip": "Swing", "hooks": [{"type": "RecordingHook", "label": "attack"}]},
        {"name": "Dead"}],
      "defaultState": "Idle",
      "transitions": [
        {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Death", "mode": "If"}]},
        {"from": "Idle", "to": "Run", "duration": 0.5, "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
        {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]},
        {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"},
                                                       {"parameter": "Grounded", "mode": "If"}]},
        {"from": "Attack", "to": "Idle", "exitTime": 1}]}}],
   "children": [{"id": 2, "name": "Sword", "position": [0, 5, 0]}]}
]})";

// When the scene does not load, both pointers stay null, which is why the tests assert the
// animator before they use it.
struct KnightWorld : TestWorld {
    Animator* animator = nullptr;
    engine::Transform* sword = nullptr;
    KnightWorld() {
        World().AddSystem<engine::AnimationSystem>(World());
        // An eighth of a second is exact in binary and divides the scene's times evenly: the 0.5 s
        // fade takes four frames and the strike at 0.25 s comes after two.
        SetFrameTime(0.125);
        // Done before the load, so that a test never sees the calls of the one before it.
        HookCalls().clear();
        if (!LoadSceneText(kKnight)) return;
        animator = World().FindFirst<Animator>();
        sword = &World().FindObject("Knight/Sword")->GetTransform();
    }
};

// The sword's height shows what drives it: 1 in Idle, 3 in Run, 5 when no clip sets its position.
TEST(AnimatorTest, FloatConditionsCrossFadeBetweenStates) {
    KnightWorld tw;
    ASSERT_TRUE(tw.animator);
    EXPECT_EQ(tw.animator->CurrentStateName(), "Idle");
    tw.Step();
    EXPECT_FLOAT_EQ(tw.sword->LocalPosition().y, 1);
    tw.animator->SetFloat("Speed", 2);
    tw.Step();
    // The target already counts as the current state when the fade begins.
    EXPECT_TRUE(tw.animator->IsInState("Run"));
    EXPECT_TRUE(tw.animator->IsInTransition());
    tw.Step(2);  // half way through the half-second fade
    // The frame that took the transition adds nothing to the fade. Two more frames make 0.25 s of
    // 0.5 s, a weight of one half: 1 + 0.5 * (3 - 1) = 2.
    EXPECT_FLOAT_EQ(tw.sword->LocalPosition().y, 2);
    tw.Step(2);
    EXPECT_FALSE(tw.animator->IsInTransition());
    EXPECT_FLOAT_EQ(tw.sword->LocalPosition().y, 3);
    tw.animator->SetFloat("Speed", 0);
    tw.Step();
    EXPECT_TRUE(tw.animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(tw.sword->LocalPosition().y, 1);  // no fade: at once
}

TEST(AnimatorTest, TriggerIsConsumedOnceAndTheClipSwingsAndStrikes) {
    KnightWorld tw;
    ASSERT_TRUE(tw.animator);
    tw.Step();
    tw.animator->SetTrigger("Attack");
    tw.Step();
    EXPECT_TRUE(tw.animator->IsInState("Attack"));
    // Taking the transition clears the trigger.
    EXPECT_FALSE(tw.animator->IsTriggerSet("Attack"));
    tw.Step(1);  // 0.125 s into the swing: a quarter of two turns
    // The keys have to be interpolated as angles: 720 * 0.125 / 0.5 = 180. As rotations, 0 and 720
    // degrees are equal, and the sword would not turn at all.
    EXPECT_NEAR(engine::Transform::QuatToEuler(tw.sword->LocalRotation()).y, 180, 1e-3f);
    EXPECT_EQ(tw.sword->LocalPosition(), glm::vec3(0, 5, 0));  // the swing leaves position at rest
    auto* striker = tw.World().FindFirst<Striker>();
    EXPECT_EQ(striker->hits, 0);
    // Brings the swing to 0.25 s, the time of the clip's event.
    tw.Step(1);
    EXPECT_EQ(striker->hits, 1);
    // The exit time counts in lengths of the clip, so 1 stands for 0.5 s here, reached on the
    // fourth frame after the entry.
    tw.Step(2);  // the clip's length: back to idle by its exit time
    EXPECT_TRUE(tw.animator->IsInState("Idle"));
    // Eight frames are a full second, enough for a second swing and its strike if the trigger were
    // still set.
    tw.Step(8);
    EXPECT_TRUE(tw.animator->IsInState("Idle"));  // the trigger was used up
    EXPECT_EQ(striker->hits, 1);
}

// A trigger is used up only when its whole transition is taken. While Grounded is false it stays
// set, and it fires on the first frame after Grounded turns true, without being set again.
TEST(AnimatorTest, TriggerWaitsWhileAnotherConditionFails) {
    KnightWorld tw;
    ASSERT_TRUE(tw.animator);
    // Grounded is true by default in the scene, so it has to be cleared before the first step.
    tw.animator->SetBool("Grounded", false);
    tw.animator->SetTrigger("Attack");
    tw.Step(3);
    EXPECT_TRUE(tw.animator->IsInState("Idle"));
    EXPECT_TRUE(tw.animator->IsTriggerSet("Attack"));
    tw.animator->SetBool("Grounded", true);
    tw.Step();
    EXPECT_TRUE(tw.animator->IsInState("Attack"));
}

TEST(AnimatorTest, StateHooksAreCalledWithTheAnimator) {
    KnightWorld tw;
    ASSERT_TRUE(tw.animator);
    tw.Step();
    ASSERT_GE(HookCalls().size(), 2u);
    EXPECT_EQ(HookCalls()[0].what, "enter");
    EXPECT_EQ(HookCalls()[0].state, "Idle");
    EXPECT_EQ(HookCalls()[0].label, "idle");
    EXPECT_EQ(HookCalls()[0].animator, tw.animator);
    EXPECT_EQ(HookCalls()[1].what, "update");
    HookCalls().clear();
    tw.animator->SetTrigger("Attack");
    tw.Step();
    std::vector<std::string> seen;
    for (const auto& c : HookCalls()) seen.push_back(c.what + " " + c.label);
    // Fixes the order within one frame: the new state is entered before the old one is left, and
    // only the new one is updated.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter attack", "exit idle", "update attack"}));

    // Every animator has hooks of its own, created with it.
    engine::SceneObject* copy = engine::Instantiate(tw.animator->GetObject());
    // Cleared after the copy is made, so the count below covers only its first frame, where its
    // enter call is expected.
    HookCalls().clear();
    tw.Step();
    int copyEnters = 0;
    // The original animator writes to the same list, so the calls are sorted by animator.
    for (const auto& c : HookCalls())
        if (c.what == "enter" && c.animator == copy->GetComponent<Animator>()) ++copyEnters;
    EXPECT_EQ(copyEnters, 1);
}

TEST(AnimatorTest, AnyStateTransitionCutsAFadeShortAndDoesNotRestartItself) {
    KnightWorld tw;
    ASSERT_TRUE(tw.animator);
    tw.animator->SetFloat("Speed", 2);
    // The first frame starts the fade to Run and the second brings it to 0.125 s of 0.5 s, so the
    // trigger below arrives in the middle of it.
    tw.Step(2);
    ASSERT_TRUE(tw.animator->IsInTransition());
    tw.animator->SetTrigger("Death");
    tw.Step();
    EXPECT_TRUE(tw.animator->IsInState("Dead"));
    EXPECT_FALSE(tw.animator->IsInTransition());
    const float time = tw.animator->CurrentStateInfo().time;
    tw.Step(4);
    EXPECT_TRUE(tw.animator->IsInState("Dead"));
    // The time keeps growing over the four frames; entering Dead again through the Any transition
    // would have started it over.
    EXPECT_GT(tw.animator->CurrentStateInfo().time, time);
    EXPECT_FLOAT_EQ(tw.sword->LocalPosition().y, 5);  // an empty state leaves the rest pose
}

TEST(AnimatorTest, DisabledAnimatorHoldsItsPoseAndKeepsParameters) {
    KnightWorld tw;
    ASSERT_TRUE(tw.animator);
    tw.Step();
    tw.animator->SetEnabled(false);
    tw.animator->SetFloat("Speed", 5);
    // An enabled animator would move to Run on the first of these frames, since 5 is greater than
    // the threshold of 0.1.
    tw.Step(4);
    EXPECT_TRUE(tw.animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(tw.animator->GetFloat("Speed"), 5);
    tw.animator->SetEnabled(true);
    tw.Step();
    // The value set while the animator was disabled takes effect on its first frame back.
    EXPECT_TRUE(tw.animator->IsInState("Run"));
}

// Two sets and one read of the same unknown name have to give a single warning between them.
TEST(AnimatorTest, UnknownParameterIsLoggedOnce) {
    KnightWorld tw;
    ASSERT_TRUE(tw.animator);
    int warnings = 0;
    const int id = engine::Log::AddListener([&](engine::LogLevel level, const std::string& text) {
        // Only warnings that quote the name are counted, so other log output cannot disturb the
        // result.
        if (level == engine::LogLevel::Warning && text.find("'Jump'") != std::string::npos)
            ++warnings;
    });
    tw.animator->SetTrigger("Jump");
    tw.animator->SetTrigger("Jump");
    // Reading an unknown parameter gives false.
    EXPECT_FALSE(tw.animator->GetBool("Jump"));
    // The listener holds a reference to the local counter, so it has to be removed before the test
    // returns.
    engine::Log::RemoveListener(id);
    EXPECT_EQ(warnings, 1);
}

TEST(AnimatorTest, BadControllersAreContentErrorsNamingThePlace) {
    TestWorld tw;
    struct Row {
        const char* controller;
        const char* message;
    };
    // Each controller holds a single mistake, paired with the part of the message that must
    // describe it.
    const Row rows[] = {
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "at /transitions/0/to: a state of this controller (there is no state \"B\")"},
        {R"({"states": [{"name": "A", "hooks": [{"type": "NoSuchHook"}]}]})",
         "there is no hook type \"NoSuchHook\""},
        {R"({"states": [{"name": "A", "hooks": [{"type": "RecordingHook", "colour": 1}]}]})",
         "it has no field \"colour\""},
        {R"({"parameters": [{"name": "S", "type": "Float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "S", "mode": "If"}]}]})",
         "\"Greater\" or \"Less\" for the float \"S\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A"}]})",
         "a transition with conditions or an \"exitTime\""},
        {R"({"states": [{"name": "A", "clip": "Walk"}]})", "there is no clip \"Walk\""},
    };
    for (const auto& row : rows) {
        // Each controller is placed in the same surrounding scene, so the path expected below is
        // the same for all rows.
        const std::string scene =
            std::string(
                R"({"objects": [{"id": 1, "components": [{"type": "Animator", "controller": )") +
            row.controller + "}]}]}";
        const std::string error = tw.LoadSceneTextError(scene);
        // The error has to give both the controller's place in the scene and the row's own
        // message; the full text is printed if either is absent.
        EXPECT_NE(error.find("/objects/0/components/0/controller"), std::string::npos) << error;
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
}

}  // namespace
