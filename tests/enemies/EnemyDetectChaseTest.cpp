// The chasing enemy on a real navigation mesh: the range test, running up and stopping, the
// swing cycle, and hits that need the player still in range and the enemy alive.

#include <gtest/gtest.h>

#include <vector>

#include "enemies/EnemyController.h"
#include "enemies/EnemyDetectChase.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "tests/game/LevelWorld.h"

using game_tests::LevelWorld;

namespace {

constexpr const char* kChaser =
    R"({"id": 100, "name": "Chaser", "template": "enemy_chaser", "position": [0, 0, 4]})";
constexpr float kRate = 0.5f;     // seconds between swings in these tests
constexpr float kHitTime = 0.2f;  // seconds from a swing to its hit
constexpr int kFps = 60;

class ChaseTest : public ::testing::Test {
protected:
    // The player 6 m from the chaser, inside its detection volume.
    void SetUp() override {
        w.LoadLevel(kChaser, "[0, 0, -2]");
        chase = &w.Get<EnemyDetectChase>("Chaser");
        chase->attackRate = kRate;
        chase->attackHitTime = kHitTime;
        agent = &w.Get<engine::NavAgent>("Chaser");
    }
    int Frame() { return static_cast<int>(w.World().GetTime().FrameCount()); }
    // Steps until the chaser has stopped to attack; its frame, or -1.
    int RunUntilStopped(int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            w.Step();
            if (agent->IsStopped()) return Frame() - 1;
        }
        return -1;
    }
    std::vector<int> Frames(const char* event) const {
        std::vector<int> out;
        for (const engine::Value& e : w.Events(event))
            out.push_back(static_cast<int>(e.Find("frame")->AsInt()));
        return out;
    }

    LevelWorld w;
    EnemyDetectChase* chase = nullptr;
    engine::NavAgent* agent = nullptr;
};

}  // namespace

TEST_F(ChaseTest, ThePlayerAtExactlyTheAttackRadiusIsInRange) {
    struct Case {
        float distance;
        bool inRange;
    };
    const Case cases[] = {{0, true}, {1.0f, true}, {1.6f, true}, {1.601f, false}, {5, false}};
    chase->attackRadius = 1.6f;
    chase->GetTransform().SetPosition({2, 0, 3});
    for (const Case& c : cases) {
        w.PutPlayer({2, 0, 3 + c.distance});
        EXPECT_EQ(chase->AttackDistance(), c.inRange) << "at " << c.distance;
    }
    w.World().DestroyImmediate(w.Object("Player"));
    EXPECT_FALSE(chase->AttackDistance()) << "without a player nothing is in range";
}

TEST_F(ChaseTest, RunsUpStopsFacingThePlayerAndSwingsAfterTheRateThenEveryRate) {
    const int stopped = RunUntilStopped();
    ASSERT_GE(stopped, 0) << "the chaser never reached the player";
    const glm::vec3 player = w.Object("Player").GetTransform().Position();
    const glm::vec3 at = chase->GetTransform().Position();
    EXPECT_LE(glm::distance(player, at), chase->attackRadius);
    const glm::vec3 toPlayer = glm::normalize(player - at);
    EXPECT_GT(glm::dot(chase->GetTransform().Forward(), toPlayer), 0.99f) << "faces the player";
    EXPECT_TRUE(Frames("enemy_attack").empty()) << "no swing at once";

    // Leaving the detection volume does not end a running attack.
    chase->StopAction();
    w.Player().invincible = true;  // let the swings go on
    w.Step(3 * kRate * kFps + 5);
    const std::vector<int> swings = Frames("enemy_attack");
    ASSERT_EQ(swings.size(), 3u);
    EXPECT_NEAR(swings[0] - stopped, kRate * kFps, 1);
    EXPECT_NEAR(swings[1] - swings[0], kRate * kFps, 1);
    EXPECT_NEAR(swings[2] - swings[1], kRate * kFps, 1);
}

TEST_F(ChaseTest, ASwingKillsThePlayerStillInRangeWhenItsHitLands) {
    ASSERT_GE(RunUntilStopped(), 0);
    w.Step(kRate * kFps + 2);
    ASSERT_EQ(Frames("enemy_attack").size(), 1u);
    w.Step(kHitTime * kFps + 2);
    const std::vector<int> deaths = Frames("player_death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_NEAR(deaths[0] - Frames("enemy_attack")[0], kHitTime * kFps, 1);
    EXPECT_EQ(w.LevelEnds(), std::vector<bool>{false});
}

TEST_F(ChaseTest, APlayerWhoStepsOutOfRangeDuringTheHitDelayLivesAndTheChaseGoesOn) {
    ASSERT_GE(RunUntilStopped(), 0);
    w.Step(kRate * kFps + 2);
    ASSERT_EQ(Frames("enemy_attack").size(), 1u);
    const glm::vec3 at = chase->GetTransform().Position();
    w.PutPlayer(at + glm::vec3(0, 0, -4));  // out of reach, still inside the detection volume
    w.Step();
    EXPECT_FALSE(agent->IsStopped()) << "runs again";
    w.Step(kHitTime * kFps + 2);
    EXPECT_TRUE(Frames("player_death").empty()) << "the swing ran, its hit missed";
    EXPECT_FALSE(w.Player().IsDead());
}

TEST_F(ChaseTest, AnEnemyKilledDuringTheHitDelayNeverHurtsThePlayer) {
    ASSERT_GE(RunUntilStopped(), 0);
    w.Step(kRate * kFps + 2);
    ASSERT_EQ(Frames("enemy_attack").size(), 1u);
    w.Get<EnemyController>("Chaser").GetDamage(false);
    w.Step(3 * kRate * kFps);
    EXPECT_TRUE(Frames("player_death").empty());
    EXPECT_EQ(Frames("enemy_attack").size(), 1u) << "a dead enemy swings no more";
}

TEST_F(ChaseTest, HitsLongerThanTheRateArePendingTogetherAndEachTestsTheRangeItself) {
    chase->attackHitTime = 0.8f;  // the second swing begins before the first one's hit
    const int stopped = RunUntilStopped();
    ASSERT_GE(stopped, 0);
    const glm::vec3 spot = w.Object("Player").GetTransform().Position();
    const glm::vec3 at = chase->GetTransform().Position();
    // Out of reach around the first hit (stopped + 1.3 s), back before the second (+ 1.8 s).
    w.Step(static_cast<int>(1.2f * kFps) - (Frame() - stopped));
    ASSERT_EQ(Frames("enemy_attack").size(), 2u) << "two swings begun, two hits pending";
    w.PutPlayer(at + glm::normalize(spot - at) * 4.0f);
    w.Step(static_cast<int>(0.2f * kFps));
    EXPECT_TRUE(Frames("player_death").empty()) << "the first hit found the player out of reach";
    w.PutPlayer(spot);
    w.Step(static_cast<int>(0.5f * kFps));
    const std::vector<int> deaths = Frames("player_death");
    ASSERT_EQ(deaths.size(), 1u) << "the second hit found the player back in reach";
    EXPECT_NEAR(deaths[0] - Frames("enemy_attack")[1], 0.8f * kFps, 1);
}
