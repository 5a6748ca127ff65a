// The archer with its animator and the bow hook: the attack in the very frame the player
// enters, the arrow created in the hand and released one unit above the player's pivot, no
// release after a death or a cut, and turning that stops at once and never tilts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "enemies/EnemyDetectAttack.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "tests/game/LevelWorld.h"

using game_tests::LevelWorld;

namespace {

constexpr int kFps = 60;
// The archer template's bow hook: spawn 0.2 s and release 0.7 s into the attack state.
constexpr float kSpawnTime = 0.2f;
constexpr float kShootTime = 0.7f;

// The archer 14 m from the player, beyond its 12 m detection volume, facing it.
class ArcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.LoadLevel(R"({"id": 100, "name": "Archer", "template": "enemy_archer",
                        "position": [0, 0, 6], "rotation": [0, 180, 0]})");
        bow = &w.Get<EnemyDetectAttack>("Archer");
        w.Player().invincible = true;
    }
    std::vector<int> Frames(const std::string& event, const std::string& phase = "") {
        std::vector<int> out;
        for (const engine::Value& e : w.Events(event))
            if (phase.empty() || e.Find("phase")->AsString() == phase)
                out.push_back(static_cast<int>(e.Find("frame")->AsInt()));
        return out;
    }
    int Frame() { return static_cast<int>(w.World().GetTime().FrameCount()); }
    float Yaw() {
        const glm::vec3 f = bow->GetTransform().Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Starts the attack and steps until the arrow is in the hand.
    void StartAndWaitForTheArrow() {
        bow->StartAction();
        w.Step(static_cast<int>(kSpawnTime * kFps) + 3);
        ASSERT_TRUE(bow->CurrentProjectile()) << "an arrow in the hand";
        ASSERT_FALSE(bow->CurrentProjectile()->Released());
    }

    LevelWorld w;
    EnemyDetectAttack* bow = nullptr;
};

}  // namespace

TEST_F(ArcherTest, ThePlayerEnteringTheVolumeIsShotAtInThatFrameThenEveryRate) {
    bow->attackRate = 1.0f;
    w.Step(10);
    EXPECT_TRUE(Frames("enemy_attack").empty());
    w.PutPlayer({0, 0, -3});
    int entered = -1;
    for (int i = 0; i < 10 && entered < 0; ++i) {
        w.Step();
        for (const engine::Value& e : w.Events("trigger_enter"))
            if (e.Find("a")->AsString() == "Archer" || e.Find("b")->AsString() == "Archer")
                entered = static_cast<int>(e.Find("frame")->AsInt());
    }
    ASSERT_GE(entered, 0);
    w.Step(2 * kFps + 5);
    const std::vector<int> attacks = Frames("enemy_attack");
    ASSERT_EQ(attacks.size(), 3u);
    EXPECT_EQ(attacks[0], entered);
    EXPECT_NEAR(attacks[1] - attacks[0], kFps, 1);
    EXPECT_NEAR(attacks[2] - attacks[1], kFps, 1);
}

TEST_F(ArcherTest, TheArrowLeavesTheHandAimedOneUnitAboveThePlayerWhereverItWent) {
    const int started = Frame();
    StartAndWaitForTheArrow();
    engine::Ref<Projectile> arrow = bow->CurrentProjectile();
    EXPECT_TRUE(arrow->GetTransform().IsChildOf(*bow->projectileHand)) << "rides in the hand";
    bow->StopAction();  // the player left the volume: the shot still goes
    const glm::vec3 player{3, 0, -4};
    w.PutPlayer(player);
    while (!arrow->Released() && Frame() < started + kFps) w.Step();
    ASSERT_TRUE(arrow->Released());
    EXPECT_NEAR((Frames("arrow", "release")[0] - started) / float(kFps), kShootTime, 2.5f / kFps);
    EXPECT_EQ(arrow->GetTransform().Parent(), nullptr) << "detached";
    const glm::vec3 toAim =
        glm::normalize(player + glm::vec3(0, 1, 0) - arrow->GetTransform().Position());
    EXPECT_GT(glm::dot(arrow->GetTransform().Forward(), toAim), 0.9999f);
    w.Step(kFps);
    EXPECT_EQ(Frames("arrow", "hit").size(), 1u) << "it reached the player";
}

TEST_F(ArcherTest, AnArcherKilledWithTheArrowInItsHandNeverReleasesIt) {
    StartAndWaitForTheArrow();
    engine::Ref<Projectile> arrow = bow->CurrentProjectile();
    w.Get<EnemyController>("Archer").GetDamage(false);
    w.Step(kFps);
    EXPECT_TRUE(Frames("arrow", "release").empty());
    ASSERT_TRUE(arrow) << "it stays in the dead archer's hand";
    EXPECT_FALSE(arrow->Released());
}

TEST_F(ArcherTest, AnArrowCutInTheHandIsGoneAndItsReleaseFindsNothing) {
    StartAndWaitForTheArrow();
    engine::Ref<Projectile> arrow = bow->CurrentProjectile();
    arrow->OnSlice();
    w.Step(kFps);
    EXPECT_FALSE(arrow);
    EXPECT_TRUE(Frames("arrow", "release").empty());
    EXPECT_FALSE(bow->CurrentProjectile());
}

TEST_F(ArcherTest, TurningStopsAtOnceAndOnlyEverChangesTheHeading) {
    w.PutPlayer({-8, 4, 6});  // to its side, and higher
    bow->StartAction();
    w.Step(12);
    const float turning = Yaw();
    EXPECT_GT(std::abs(turning - 180), 5) << "it turns towards the player";
    EXPECT_NEAR(bow->GetTransform().Forward().y, 0, 1e-5f) << "never tilts";
    bow->StopAction();
    EXPECT_FALSE(engine::Tweens::IsTweening(bow->GetTransform()));
    w.Step(30);
    EXPECT_NEAR(Yaw(), turning, 1e-4f) << "stays at the angle it had";
}
