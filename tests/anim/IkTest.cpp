/*
 * Checks the two-bone solver on a bare three-joint arm, then the same kind of reach driven through
 * an animator in a loaded scene. The solver tests call it directly and look at the hand position
 * and, in most cases, the bone lengths. In the scene test a component receives the animator's
 * callback, sets weights and goals for the right hand, and the test reads the resulting pose after
 * each step. The order there matters: the grip is moved first, then the world is stepped, then the
 * hand is compared.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorIkReceiver.h"
#include "engine/anim/TwoBoneIk.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "tests/support/TestWorld.h"

using engine::IkGoal;
using engine::Transform;
using testing_support::TestWorld;

namespace anim_tests {

// Pins the right hand to a target, as a character holding a sword does.
class HandPinner : public engine::Behaviour, public engine::AnimatorIkReceiver {
public:
    // Filled from the scene by object id through the registration below; it may be unset, in which
    // case the callback sets no goal.
    engine::Ref<Transform> target;
    bool active = true;
    void OnAnimatorIK(engine::Animator& animator) override {
        // Checked before the target, so switching off clears both weights even when there is no
        // target.
        if (!active) {
            animator.SetIKPositionWeight(IkGoal::RightHand, 0);
            animator.SetIKRotationWeight(IkGoal::RightHand, 0);
            return;
        }
        if (!target) return;
        animator.SetIKPositionWeight(IkGoal::RightHand, 1);
        animator.SetIKRotationWeight(IkGoal::RightHand, 1);
        animator.SetIKPosition(IkGoal::RightHand, target->Position());
        animator.SetIKRotation(IkGoal::RightHand, target->Rotation());
    }
};

}  // namespace anim_tests

using anim_tests::HandPinner;

// Registration lets scene text name the component by type and set these two fields, which is how
// kBody attaches it to the body.
BL_REGISTER_COMPONENT(HandPinner, t) {
    t.Field("target", &HandPinner::target);
    t.Field("active", &HandPinner::active);
}

namespace {

// A shoulder at the origin, an elbow one unit along x, a hand one unit further.
struct Arm {
    Transform* shoulder;
    Transform* elbow;
    Transform* hand;
    explicit Arm(TestWorld& tw) {
        shoulder = &tw.Create("Shoulder").GetTransform();
        elbow = &tw.Create("Elbow", shoulder).GetTransform();
        hand = &tw.Create("Hand", elbow).GetTransform();
        elbow->SetLocalPosition({1, 0, 0});
        hand->SetLocalPosition({1, 0, 0});
        // With this bend the hand starts at (1 + cos 10°, sin 10°, 0), about (1.985, 0.174, 0).
        elbow->SetLocalEulerAngles({0, 0, 10});  // slightly bent: the bend plane is x-y
    }
    // The solver may only turn joints; a changed distance would mean that it moved a bone to reach
    // the goal.
    void ExpectLengthsKept() const {
        EXPECT_NEAR(glm::length(elbow->Position() - shoulder->Position()), 1, 1e-4f);
        EXPECT_NEAR(glm::length(hand->Position() - elbow->Position()), 1, 1e-4f);
    }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(IkTest, HandReachesAPointWithinReachKeepingTheBones) {
    TestWorld tw;
    // The distances from the shoulder are about 1.41, 1.07, 1.06 and 1.9, all below the arm's full
    // length of 2.
    const glm::vec3 goals[] = {{1, 1, 0}, {0.5f, -0.5f, 0.8f}, {-1, 0.2f, 0.3f}, {0, 0, 1.9f}};
    for (const auto& goal : goals) {
        // A new arm for each goal, so that no solve starts from the pose left by the one before.
        Arm arm(tw);
        engine::SolveTwoBoneIk(*arm.shoulder, *arm.elbow, *arm.hand, goal, 1);
        ExpectNear(arm.hand->Position(), goal);
        arm.ExpectLengthsKept();
    }
}

TEST(IkTest, OutOfReachStretchesTowardsThePointAndWeightBlends) {
    TestWorld tw;
    Arm far(tw);
    // The goal is 10 units away in direction (0, 0.6, 0.8); an arm of length 2 therefore ends near
    // (0, 1.2, 1.6). The wider tolerance allows for a hand just short of full stretch.
    engine::SolveTwoBoneIk(*far.shoulder, *far.elbow, *far.hand, {0, 6, 8}, 1);
    ExpectNear(far.hand->Position(), glm::vec3(0, 1.2f, 1.6f), 1e-2f);
    far.ExpectLengthsKept();

    Arm half(tw);
    const glm::vec3 start = half.hand->Position();
    engine::SolveTwoBoneIk(*half.shoulder, *half.elbow, *half.hand, {0, 1, 0}, 0.5f);
    // Weight 0.5 puts the hand midway between its start and the goal, about (0.992, 0.587, 0).
    ExpectNear(half.hand->Position(), glm::mix(start, glm::vec3(0, 1, 0), 0.5f));

    Arm none(tw);
    engine::SolveTwoBoneIk(*none.shoulder, *none.elbow, *none.hand, {0, 1, 0}, 0);
    // `start` was read from the other arm, but both are built in the same pose, so it holds here
    // too.
    ExpectNear(none.hand->Position(), start);
}

TEST(IkTest, StraightArmStillBendsToACloserPoint) {
    TestWorld tw;
    Arm arm(tw);
    // Shoulder, elbow, hand and goal now lie on one line, so the pose defines no bend plane and
    // the solver has to find an axis by itself.
    arm.elbow->SetLocalEulerAngles({0, 0, 0});
    engine::SolveTwoBoneIk(*arm.shoulder, *arm.elbow, *arm.hand, {1.2f, 0, 0}, 1);
    ExpectNear(arm.hand->Position(), glm::vec3(1.2f, 0, 0));
    arm.ExpectLengthsKept();
}

// The shoulder is at (0, 1.5, 0) and each bone is 0.5 long, so the reach is 1. The grip is about
// 0.64 away.
const char* kBody = R"({"objects": [
  {"id": 1, "name": "Body", "components": [
     {"type": "Animator", "rightUpperArm": 2, "rightLowerArm": 3, "rightHand": 4,
      "controller": {"states": [{"name": "Idle"}]}},
     {"type": "HandPinner", "target": 5}],
   "children": [
     {"id": 2, "name": "Shoulder", "position": [0, 1.5, 0], "children": [
       {"id": 3, "name": "Elbow", "position": [0.5, 0, 0], "rotation": [0, 0, -20], "children": [
         {"id": 4, "name": "Hand", "position": [0.5, 0, 0]}]}]}]},
  {"id": 5, "name": "Grip", "position": [0.3, 1.1, 0.4], "rotation": [0, 90, 0]}
]})";

TEST(IkTest, CallbackGoalsAreAppliedToTheHandsEveryFrame) {
    TestWorld tw;
    tw.World().AddSystem<engine::AnimationSystem>(tw.World());
    ASSERT_TRUE(tw.LoadSceneText(kBody));
    Transform& hand = tw.World().FindObject("Body/Shoulder/Elbow/Hand")->GetTransform();
    Transform& grip = tw.World().FindObject("Grip")->GetTransform();
    tw.Step();
    ExpectNear(hand.Position(), grip.Position());
    // The absolute value is needed because opposite quaternions describe the same rotation.
    EXPECT_NEAR(glm::abs(glm::dot(hand.Rotation(), grip.Rotation())), 1, 1e-4f);

    grip.SetPosition({-0.2f, 1.0f, 0.5f});
    tw.Step();
    ExpectNear(hand.Position(), grip.Position());

    // Weights set to 0 leave the hand where the body puts it (the IK moves stay as they are:
    // without clips nothing resets them).
    auto* pinner = tw.World().FindFirst<HandPinner>();
    pinner->active = false;
    const glm::vec3 held = hand.Position();
    // This point is only about 0.51 from the shoulder, so a hand that stays put does so because of
    // the zero weights and not for lack of reach.
    grip.SetPosition({0.4f, 1.2f, 0.1f});
    tw.Step();
    ExpectNear(hand.Position(), held);
    EXPECT_EQ(tw.World().FindFirst<engine::Animator>()->GetIKPositionWeight(IkGoal::RightHand), 0);
}

}  // namespace
