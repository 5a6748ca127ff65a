// The player's movement: joystick to velocity, facing, the control frame's yaw, gravity and
// landing on the fixed step, the ragdoll driver, and what the camera rig hears.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RagdollDriver.h"
#include "player/PlayerAnimationController.h"
#include "tests/player/PlayerWorld.h"

using player_tests::PlayerWorld;
using player_tests::Yaw;

namespace {

// The y of velocity is never compared, since gravity keeps changing the vertical speed
// independently of the stick.
struct SpeedCase {
    const char* name;
    std::vector<std::string> keys;
    bool altMove;
    glm::vec3 velocity;  // expected, control frame (x, -, z)
    float yaw;           // expected facing once turned
};

}  // namespace

TEST(PlayerMovementTest, JoystickGivesSpeedsWithTheSidewaysFactorAndFacing) {
    // Two keys give a stick direction of length 1, about 0.707 on each axis. At speed 6 the z part
    // is 4.24, and the sideways factor halves x to 2.12. The facing is still 45 degrees because it
    // follows the stick; the velocity itself points about 27 degrees off forward.
    const float d = std::sqrt(0.5f);
    const SpeedCase cases[] = {
        {"forward", {"w"}, false, {0, 0, 6}, 0},
        {"right at half speed, facing right", {"d"}, false, {3, 0, 0}, 90},
        {"left with altMove at full speed", {"a"}, true, {-6, 0, 0}, -90},
        {"back", {"s"}, false, {0, 0, -6}, 180},
        {"diagonal", {"w", "d"}, false, {3 * d, 0, 6 * d}, 45},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a new world, so no facing or held key carries over from the one before.
        PlayerWorld w;
        PlayerController& p = w.Player();
        p.moveSpeed = 6;
        p.altMove = c.altMove;
        w.Seconds(0.5f);  // settle on the ground
        for (const auto& key : c.keys) w.Press(key);
        w.Seconds(1.5f);
        EXPECT_NEAR(p.ControlVelocity().x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(p.ControlVelocity().z, c.velocity.z, 1e-4f);
        EXPECT_NEAR(p.cc->Velocity().x, c.velocity.x, 1e-3f) << "the mover achieves it";
        EXPECT_NEAR(p.cc->Velocity().z, c.velocity.z, 1e-3f);
        // The difference is wrapped into -180 to 180 before it is compared, because a player
        // facing back may read as either 180 or -180.
        EXPECT_NEAR(std::fabs(std::remainder(Yaw(p.GetTransform()) - c.yaw, 360.0f)), 0, 0.5f);
    }
}

TEST(PlayerMovementTest, AtRestTheMotionStopsAndTheTurnGoesOnTowardTheLastTarget) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    p.rotationSpeed = 2;  // slow: the turn is still under way when the stick is let go
    w.Seconds(0.3f);
    EXPECT_NEAR(Yaw(p.GetTransform()), 0, 1e-3f) << "no target before the stick first moves";
    w.Press("d");
    w.Step(5);
    // Release runs a step of its own, so the motion has already been cleared when the values below
    // are read, while the turn is still far from 90.
    w.Release("d");
    const float yawAtRelease = Yaw(p.GetTransform());
    EXPECT_EQ(p.MoveDir(), glm::vec3(0.0f));
    EXPECT_EQ(p.ControlVelocity().x, 0.0f);
    EXPECT_EQ(p.ControlVelocity().z, 0.0f);
    w.Seconds(0.5f);
    EXPECT_GT(Yaw(p.GetTransform()), yawAtRelease + 10) << "still turning toward +x";
    w.Seconds(4);
    EXPECT_NEAR(Yaw(p.GetTransform()), 90, 0.5f);
}

TEST(PlayerMovementTest, TakeTurnTurnsTheFacingAndTheMotion) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    w.Seconds(0.3f);
    // After a turn of 90 the forward key moves the player along world +x. ControlVelocity still
    // reports that speed on z, so code that reads it must apply the yaw to get a world direction.
    p.TakeTurn(90);
    w.Press("w");
    w.Seconds(1);
    const glm::vec3 v = p.cc->Velocity();
    EXPECT_NEAR(v.x, p.moveSpeed, 1e-3f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
    EXPECT_NEAR(p.ControlVelocity().z, p.moveSpeed, 1e-4f) << "kept in the control frame";
    EXPECT_NEAR(Yaw(p.GetTransform()), 90, 0.5f);
}

TEST(PlayerMovementTest, GroundedGravityRestartsAtOneSecondsWorthEachStep) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    w.Seconds(0.5f);
    ASSERT_TRUE(p.cc->IsGrounded());
    const float g = engine::Physics::Gravity().y;
    for (int i = 0; i < 10; ++i) {
        w.Step();
        // The expected value is one full second of gravity plus one 0.02 s step of it: with
        // gravity at -10 that is -10 - 0.2 = -10.2. It stays equal on each pass because the speed
        // is reset while grounded and does not build up.
        EXPECT_FLOAT_EQ(p.ControlVelocity().y, g + g * 0.02f) << "frame " << i;
    }
}

TEST(PlayerMovementTest, LandingIsReportedOnEveryStepBeforeTheFrameRecordsIt) {
    PlayerWorld w;         // stands on the ground, not yet recorded as grounded
    // Grounding is recorded once per frame but landing is tested on each 0.02 s physics step. A
    // frame of 0.04 s holds two steps that both see the old record, hence two reports.
    w.SetFrameTime(0.04);  // two physics steps per frame
    w.Step();
    EXPECT_EQ(w.Count("landed"), 2) << "both steps of the first frame";
    EXPECT_TRUE(w.Player().anim->IsLandGuarded());
    w.Step(5);
    EXPECT_EQ(w.Count("landed"), 2) << "recorded grounded from then on";
}

TEST(PlayerMovementTest, FallingFromAHeightFallsThenLandsOnce) {
    PlayerWorld w("", {0, 6, 0});
    PlayerController& p = w.Player();
    engine::Animator& body = *p.anim->anim;
    // At 0.7 s the player is still in the air, and at 1.7 s it has come to rest. Checking both
    // moments shows that the fall flag is set on the way down and cleared by the landing.
    w.Seconds(0.7f);
    EXPECT_TRUE(body.GetBool("Fall"));
    EXPECT_EQ(w.Count("landed"), 0);
    w.Seconds(1);
    EXPECT_EQ(w.Count("landed"), 1);
    EXPECT_FALSE(body.GetBool("Fall"));
    EXPECT_NEAR(p.GetTransform().Position().y, 0, 0.05f);
}

TEST(PlayerMovementTest, WithARagdollDriverTheMoverIsNotSteered) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    p.ragdollDriver = p.GetObject().AddComponent<engine::RagdollDriver>();
    w.Seconds(0.3f);
    w.Press("w");
    w.Press("d");
    w.Seconds(1);
    // The driver receives the plain stick direction, 0.707 on both axes, without the sideways
    // halving that applies to the mover's velocity.
    EXPECT_NEAR(p.ragdollDriver->Vertical(), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(p.ragdollDriver->Horizontal(), std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(p.ControlVelocity().x, 0.0f);
    EXPECT_EQ(p.ControlVelocity().z, 0.0f);
    EXPECT_NEAR(p.GetTransform().Position().x, 0, 1e-4f);
    EXPECT_NEAR(p.GetTransform().Position().z, 0, 1e-4f);
    EXPECT_LT(p.ControlVelocity().y, 0) << "gravity still acts";
}

TEST(PlayerMovementTest, ControlsOffKeepTheLastDirectionForTheCameraRig) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    w.Seconds(0.3f);
    w.Press("d");
    w.Step(3);
    EXPECT_FLOAT_EQ(w.Rig().xAxisValue, 1);
    // Turning the controls off zeroes the motion at once but stops the stick from being read, so
    // the release that follows goes unnoticed. The rig value falls to 0 on the first step after
    // they are turned on again.
    p.EnableControls(false);
    EXPECT_EQ(p.ControlVelocity().x, 0.0f);
    w.Release("d");
    w.Step(3);
    EXPECT_FLOAT_EQ(w.Rig().xAxisValue, 1) << "the last direction persists";
    EXPECT_NEAR(p.cc->Velocity().x, 0, 1e-4f);
    p.EnableControls(true);
    w.Step();
    EXPECT_FLOAT_EQ(w.Rig().xAxisValue, 0);
}

TEST(PlayerMovementTest, PlayerStateIsTracedOnceASecond) {
    PlayerWorld w;
    w.Press("w");
    w.Seconds(3.1f);
    const auto states = w.Events("player_state");
    ASSERT_EQ(states.size(), 4u) << "at start, then after 1, 2 and 3 seconds";
    const engine::Value& last = states.back();
    // Index 2 is the z component. At 6 units a second the player has covered well over 10 units by
    // the last report.
    EXPECT_NEAR(last.Find("velocity")->AsArray()[2].AsDouble(), 6, 1e-3);
    EXPECT_GT(last.Find("position")->AsArray()[2].AsDouble(), 10);
    EXPECT_NEAR(last.Find("yaw")->AsDouble(), 0, 1e-3);
}
