// The player's animation front end (parameters, the fall guard after a landing) and the hand IK,
// alone and on the player template.

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"
#include "player/PlayerAnimationController.h"
#include "player/PlayerIKController.h"
#include "tests/player/PlayerWorld.h"
#include "tests/support/TestWorld.h"

namespace {

// The anim and weaponAnim references both name id 1, so a single Animator receives what the front
// end writes to either of them. The parameter list has to contain the names the tests read back,
// with matching types.
const char* kAnimatedObject = R"({"objects": [
  {"id": 1, "name": "Body", "components": [
    {"type": "Animator", "controller": {"parameters": [
      {"name": "Speed", "type": "Float"}, {"name": "Fall", "type": "Bool"}, {"name": "Death", "type": "Trigger"},
      {"name": "SpinAttack", "type": "Bool"}, {"name": "PowerAttack", "type": "Trigger"}],
      "states": [{"name": "Idle"}]}},
    {"type": "PlayerAnimationController", "anim": 1, "weaponAnim": 1},
    {"type": "PlayerIKController", "animator": 1}]}]})";

class PlayerAnimationTest : public testing::Test {
protected:
    // The world in tw owns the scene objects. The pointers front and body are borrowed from it and
    // stay usable only while those objects exist.
    void SetUp() override {
        tw.World().AddSystem<engine::AnimationSystem>(tw.World());
        tw.LoadSceneText(kAnimatedObject);
        front = tw.World().FindAll<PlayerAnimationController>().front();
        body = front->anim.Get();
    }
    bool Fall() const { return body->GetBool("Fall"); }

    testing_support::TestWorld tw;
    PlayerAnimationController* front = nullptr;
    engine::Animator* body = nullptr;
};

}  // namespace

TEST_F(PlayerAnimationTest, SpeedIsTheSquaredHorizontalSpeed) {
    struct Case {
        glm::vec3 v;
        float speed;
    };
    // The vertical part is dropped and no root is taken: (3, -1, 4) gives 3*3 + 4*4 = 25, (1.5, 0,
    // 2) gives 2.25 + 4 = 6.25, and a pure fall of -20 gives 0.
    for (const Case& c : {Case{{3, -1, 4}, 25}, Case{{1.5f, 0, 2}, 6.25f}, Case{{0, -20, 0}, 0}}) {
        front->SetMotion(c.v);
        EXPECT_FLOAT_EQ(body->GetFloat("Speed"), c.speed);
    }
}

TEST_F(PlayerAnimationTest, FallStartsBelowTheFallSpeedAndOnlyALandingEndsIt) {
    // The limit is strict, so the pair -5 and -5.01 pins down both the value and the comparison. A
    // change from "below" to "at or below" would fail on the first check.
    front->SetMotion({0, -5, 0});
    EXPECT_FALSE(Fall()) << "exactly -5 does not start it";
    front->SetMotion({0, -5.01f, 0});
    EXPECT_TRUE(Fall());
    front->SetMotion({0, 0, 0});
    EXPECT_TRUE(Fall()) << "SetMotion never clears it";
    front->SetLand();
    EXPECT_FALSE(Fall());
}

TEST_F(PlayerAnimationTest, NoFallForLandWaitAfterALandingAndTheFirstGuardEndsEarly) {
    front->SetLand();
    tw.Step(6);  // 0.1 s
    front->SetMotion({0, -20, 0});
    EXPECT_FALSE(Fall()) << "guarded";
    front->SetLand();  // a second landing 0.1 s after the first
    // Six steps and seven more make 13/60 = 0.217 s since the first landing, but just 0.117 s
    // since the second. If each landing restarted the guard, it would still be on here, because
    // the check above shows a guard lasting longer than 0.1 s.
    tw.Step(7);        // 0.217 s after the first: its guard has ended
    EXPECT_FALSE(front->IsLandGuarded()) << "the first guard to end clears it";
    front->SetMotion({0, -20, 0});
    EXPECT_TRUE(Fall());
}

TEST_F(PlayerAnimationTest, TriggersAndBoolsReachBothAnimators) {
    front->SetSpinAttack(true);
    EXPECT_TRUE(body->GetBool("SpinAttack"));
    front->SetPowerAttack();
    EXPECT_TRUE(body->IsTriggerSet("PowerAttack"));
    front->SetDeath();
    EXPECT_TRUE(body->IsTriggerSet("Death"));
}

TEST_F(PlayerAnimationTest, IkPinsHandsWithTargetsAndReleasesThemWhenOff) {
    auto* ik = tw.World().FindAll<PlayerIKController>().front();
    engine::SceneObject& target = tw.Create("Grip");
    target.GetTransform().SetPosition({1, 2, 3});
    ik->ikActive = true;
    ik->rightHandObj = &target.GetTransform();
    // The left hand gets no target. A distinct weight such as 0.4 shows whether the controller
    // leaves that hand alone, which a weight of 0 or 1 could not show as clearly.
    body->SetIKPositionWeight(engine::IkGoal::LeftHand, 0.4f);  // a value of its own
    tw.Step();
    EXPECT_EQ(body->GetIKPositionWeight(engine::IkGoal::RightHand), 1);
    EXPECT_EQ(body->GetIKRotationWeight(engine::IkGoal::RightHand), 1);
    EXPECT_EQ(body->GetIKPosition(engine::IkGoal::RightHand), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(body->GetIKPositionWeight(engine::IkGoal::LeftHand), 0.4f)
        << "a hand without a target keeps its weights";
    // Switching off is not symmetric with switching on: it zeroes the weights of both hands,
    // including the left one that never had a target and held 0.4 until now.
    ik->ikActive = false;
    tw.Step();
    for (auto hand : {engine::IkGoal::RightHand, engine::IkGoal::LeftHand}) {
        EXPECT_EQ(body->GetIKPositionWeight(hand), 0);
        EXPECT_EQ(body->GetIKRotationWeight(hand), 0);
    }
}

TEST(PlayerTemplateAnimationTest, HandsHoldTheSwordGripWhileRunningAndSpinning) {
    player_tests::PlayerWorld w;
    PlayerController& p = w.Player();
    engine::Transform& root = p.GetTransform();
    auto grip = [&](const char* name) {
        return root.Find(std::string("Sword/Holder/Blade/Sword/") + name);
    };
    auto hand = [&](const char* name) { return root.Find(std::string("GFX/Hips/Torso/") + name); };
    // The lambdas return the result of a path lookup below the player's root. Asserting here stops
    // the test before a missing bone or grip is dereferenced in the distance check.
    ASSERT_TRUE(grip("GripR") && hand("ArmUpper.R/ArmLower.R/Hand.R"));
    w.Press("w");
    w.Seconds(0.5f);
    EXPECT_TRUE(p.anim->anim->IsInState("Run"));
    EXPECT_LT(
        glm::distance(hand("ArmUpper.R/ArmLower.R/Hand.R")->Position(), grip("GripR")->Position()),
        0.02f);
    w.Level().OnEnemyDeath.Invoke();  // kills up to the spin attack
    // The loop starts at 1 because one kill was already raised above, so the total equals
    // killsToSpecial. With a value of 5, for example, it adds four more.
    for (int i = 1; i < p.killsToSpecial; ++i) w.Level().OnEnemyDeath.Invoke();
    w.Seconds(0.3f);
    EXPECT_TRUE(p.anim->anim->IsInState("SpinAttack"));
    EXPECT_TRUE(p.anim->weaponAnim->IsInState("Spin"));
    // The sword's rotation is saved before the step because the body trails it by one step: after
    // the step the body holds the old sword rotation while the sword has moved on. The exact
    // comparison works as long as the body copies the rotation instead of recomputing it.
    const glm::quat swordBefore = p.sword->LocalRotation();
    w.Step();
    EXPECT_EQ(p.GFX->LocalRotation(), swordBefore) << "the body follows the spinning sword";
    EXPECT_NE(p.GFX->LocalRotation(), p.sword->LocalRotation()) << "which has turned on";
}
