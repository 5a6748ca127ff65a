// The character mover: ground, walls, steps, slopes, hits, and what it leaves to others.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Moves its mover every physics step like a walking character with gravity.
class Walker : public Behaviour {
public:
    // Left at zero by default, so a test that never sets it gets a character that only stands or
    // falls.
    glm::vec3 velocity{0.0f};  // horizontal m/s
    // Vertical speed in m/s, kept between steps because Move receives only a displacement and
    // gravity has to add up here.
    float vy = 0;
    bool gravity = true;

protected:
    void FixedUpdate() override {
        auto* mover = GetComponent<CharacterMover>();
        const float dt = Time::DeltaTime();
        if (gravity) {
            // On the ground the fall speed goes back to -1, not 0, so the next move still presses
            // down and meets the ground again. Without the reset it would keep growing while the
            // character stands. With a step of 1/60 s it settles at -1 - 0.16 = -1.16 m/s.
            if (mover->IsGrounded() && vy < 0) vy = -1;
            vy += -9.81f * dt;
        }
        mover->Move((velocity + glm::vec3(0, vy, 0)) * dt);
    }
};

}  // namespace

class MoverTest : public PhysicsTest {
protected:
    // Builds a character whose position is its feet: a height of 2 centred 1 m up spans y = 0 to
    // 2. The log and walker pointers are replaced on each call and belong to the newest character,
    // so they must not be used after it is destroyed.
    SceneObject& Character(const glm::vec3& feet) {
        SceneObject& o = tw.Create("Player");
        o.GetTransform().SetPosition(feet);
        auto* mover = o.AddComponent<CharacterMover>();
        mover->SetCenter({0, 1, 0});
        mover->SetRadius(0.4f);
        mover->SetHeight(2);
        mover->SetStepOffset(0.3f);
        mover->SetSlopeLimit(45);
        log = o.AddComponent<ContactLog>();
        walker = o.AddComponent<Walker>();
        return o;
    }
    // A ramp rising along +z at `degrees`, its low edge at z = 0.
    SceneObject& Ramp(float degrees) {
        SceneObject& ramp = StaticBox("Ramp", {0, 0, 0}, {6, 0.2f, 20});
        const float a = glm::radians(degrees);
        // A negative pitch lifts the +z end.
        ramp.GetTransform().SetEulerAngles({-degrees, 0, 0});
        // The centre lies half the 20 m length up the slope, then drops by half the 0.2 m
        // thickness measured vertically. That puts the low edge of the top face at y = 0, so
        // walkers meet no lip there.
        ramp.GetTransform().SetPosition(
            {0, std::sin(a) * 10 - 0.1f * std::cos(a), std::cos(a) * 10});
        return ramp;
    }
    ContactLog* log = nullptr;
    Walker* walker = nullptr;
};

TEST_F(MoverTest, StandsOnTheGroundAndReportsGroundedAndVelocity) {
    Ground();
    SceneObject& player = Character({0, 1, 0});
    auto* mover = player.GetComponent<CharacterMover>();
    Seconds(1);
    EXPECT_TRUE(mover->IsGrounded());
    EXPECT_NEAR(player.GetTransform().Position().y, 0, 0.05f);
    walker->velocity = {0, 0, 3};
    Seconds(1);
    EXPECT_TRUE(mover->IsGrounded());
    // The walker still asks for more than 1 m/s downwards here, so a reading near 0 shows that
    // Velocity reports the motion achieved and not the motion requested.
    EXPECT_NEAR(mover->Velocity().z, 3, 0.01f);
    EXPECT_NEAR(mover->Velocity().y, 0, 0.05f);
    EXPECT_NEAR(player.GetTransform().Position().z, 3, 0.1f);
    EXPECT_NEAR(player.GetTransform().Position().y, 0, 0.05f);
    EXPECT_EQ(log->Count("hit:Ground"), static_cast<int>(log->hits.size())) << "one hit per move";
}

// Half a second of free fall covers about 0.5 * 9.81 * 0.25 = 1.2 m and reaches about -4.9 m/s, so
// both limits leave room for the step size.
TEST_F(MoverTest, FallsWhenThereIsNoGround) {
    SceneObject& player = Character({0, 5, 0});
    Seconds(0.5f);
    EXPECT_FALSE(player.GetComponent<CharacterMover>()->IsGrounded());
    EXPECT_LT(player.GetTransform().Position().y, 4);
    EXPECT_LT(player.GetComponent<CharacterMover>()->Velocity().y, -3);
}

TEST_F(MoverTest, SlidesAlongWalls) {
    Ground();
    StaticBox("Wall", {0, 1, 2}, {20, 2, 1});  // its face at z = 1.5
    SceneObject& player = Character({0, 0, 0});
    walker->velocity = {2, 0, 2};
    Seconds(1.5f);
    const glm::vec3 p = player.GetTransform().Position();
    EXPECT_NEAR(p.z, 1.5f - 0.4f, 0.05f) << "stopped by the wall";
    // Unhindered, 2 m/s for 1.5 s gives x = 3; the limit of 2.5 allows a small loss at the wall.
    EXPECT_GT(p.x, 2.5f) << "keeps moving along it";
    EXPECT_GE(log->Count("hit:Wall"), 1);
    // The walker is still pushing into the wall when the time ends, so the side bit is set by the
    // latest moves.
    EXPECT_TRUE(player.GetComponent<CharacterMover>()->Flags() & MoveSides);
}

// The two heights lie on either side of the 0.3 m step offset set in Character.
TEST_F(MoverTest, ClimbsStepsUpToTheStepOffset) {
    struct Case {
        float height;
        bool climbs;
    };
    for (const Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
        Ground();
        // The step stands on the ground and spans z = 2 to 4. Walking 2 s at 2 m/s covers at most
        // 4 m, so a climber is still on top at the end.
        StaticBox("Step", {0, c.height / 2, 3}, {6, c.height, 2});
        SceneObject& player = Character({0, 0, 0});
        walker->velocity = {0, 0, 2};
        Seconds(2);
        const glm::vec3 p = player.GetTransform().Position();
        if (c.climbs) {
            EXPECT_GT(p.z, 2.5f) << c.height;
            EXPECT_NEAR(p.y, c.height, 0.05f) << c.height;
        } else {
            // A blocked mover stops with its centre one radius before the face, near 2 - 0.4 =
            // 1.6, which is inside the 1.7 limit.
            EXPECT_LT(p.z, 2.0f - 0.3f) << c.height;
            EXPECT_NEAR(p.y, 0, 0.05f) << c.height;
        }
        // The next round creates objects with the same names in the same places, so everything
        // from this round has to go first.
        W().DestroyImmediate(player);
        W().DestroyImmediate(*W().FindObject("Step"));
        W().DestroyImmediate(*W().FindObject("Ground"));
    }
}

// The two angles lie on either side of the 45 degree slope limit. The walk starts 2 m before the
// ramp, on level ground.
TEST_F(MoverTest, WalksUpGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case c : {Case{25, true}, Case{60, false}}) {
        Ground();
        Ramp(c.degrees);
        SceneObject& player = Character({0, 0, -2});
        walker->velocity = {0, 0, 3};
        Seconds(3);
        const glm::vec3 p = player.GetTransform().Position();
        if (c.climbs) {
            // On the 25 degree ramp a height of 1.5 m is reached at about z = 3.2, well within
            // three seconds of walking at 3 m/s.
            EXPECT_GT(p.y, 1.5f) << c.degrees;
            EXPECT_TRUE(player.GetComponent<CharacterMover>()->IsGrounded()) << c.degrees;
        } else {
            EXPECT_LT(p.y, 0.5f) << c.degrees;
            EXPECT_LT(p.z, 0.5f) << c.degrees;
        }
        W().DestroyImmediate(player);
        W().DestroyImmediate(*W().FindObject("Ramp"));
        W().DestroyImmediate(*W().FindObject("Ground"));
    }
}

TEST_F(MoverTest, SlidesDownSlopesTooSteepToStandOn) {
    Ramp(60);
    SceneObject& player = Character({0, 0, 0});
    // Replaces the starting position with a point above the ramp: the slope line at z = 3 is
    // tan(60) * 3 = 5.2 high, and 0.6 more starts the mover off the surface. The walker has no
    // horizontal velocity, so any movement in z comes from the slope.
    player.GetTransform().SetPosition({0, std::tan(glm::radians(60.0f)) * 3 + 0.6f, 3});
    const float start = player.GetTransform().Position().y;
    Seconds(1);
    EXPECT_LT(player.GetTransform().Position().y, start - 1);
    EXPECT_LT(player.GetTransform().Position().z, 3) << "downhill";
    EXPECT_FALSE(player.GetComponent<CharacterMover>()->IsGrounded());
}

TEST_F(MoverTest, HitCallbackNamesEachShapeAndPushesNothing) {
    Ground();
    SceneObject& crate = DynamicBox("Crate", {0, 0.5f, 2});
    SceneObject& player = Character({0, 0, 0});
    // Shapes on the mover's own children do not block it.
    SceneObject& sword = tw.Create("Sword", &player.GetTransform());
    // The box reaches from z = 0.1 to 1.1 in front of the player, so it would be met before the
    // crate if child shapes counted.
    sword.GetTransform().SetLocalPosition({0, 1, 0.6f});
    sword.AddComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 1});
    Seconds(0.5f);
    walker->velocity = {0, 0, 2};
    Seconds(1);
    EXPECT_GE(log->Count("hit:Crate"), 1);
    ASSERT_FALSE(log->hits.empty());
    bool sawCrate = false;
    for (const ControllerHit& h : log->hits) {
        EXPECT_NE(h.collider->Name(), "Sword");
        if (h.collider->Name() != "Crate") continue;
        sawCrate = true;
        EXPECT_EQ(h.rigidBody, crate.GetComponent<RigidBody>());
        // The normal points from the crate back towards the walker, who approaches along +z.
        EXPECT_LT(h.normal.z, -0.9f);
        // With 2 m/s forward and about 1.16 m/s down, a unit direction has z = 2 / 2.31 = 0.86,
        // hence a limit of 0.8 and not nearly 1.
        EXPECT_GT(h.moveDirection.z, 0.8f) << "walking forward (and falling a little)";
        EXPECT_EQ(h.controller, player.GetComponent<CharacterMover>());
    }
    EXPECT_TRUE(sawCrate);
    EXPECT_NEAR(crate.GetTransform().Position().z, 2, 0.05f) << "the mover pushes nothing itself";
    // The crate's near face is at z = 1.5, so the player's centre stops near 1.1.
    EXPECT_LT(player.GetTransform().Position().z, 1.2f);
}

TEST_F(MoverTest, TriggersSeeTheMoverAndQueriesHitIt) {
    Ground();
    SceneObject& zone = TriggerBox("Zone", {0, 1, 3}, {2, 2, 2});
    auto* zoneLog = zone.AddComponent<ContactLog>();
    SceneObject& player = Character({0, 0, 0});
    walker->velocity = {0, 0, 3};
    // One second at 3 m/s ends at z = 3, the middle of the zone, so there has been one enter and
    // no exit yet.
    Seconds(1);
    EXPECT_EQ(zoneLog->Count("trigger_enter:Player"), 1);
    EXPECT_EQ(log->Count("trigger_enter:Zone"), 1);
    RaycastHit hit;
    const glm::vec3 p = player.GetTransform().Position();
    // The ray comes from the side at half the character's height. Triggers are ignored because the
    // zone surrounds the player and would be hit first.
    ASSERT_TRUE(Physics::Raycast(p + glm::vec3(5, 1, 0), {-1, 0, 0}, hit, 10, LayerMask::All(),
                                 QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, player.GetComponent<CharacterMover>());
    // No step follows, so the exit has to be reported by the deactivation itself.
    player.SetActive(false);
    EXPECT_EQ(zoneLog->Count("trigger_exit:Player"), 1);
}
