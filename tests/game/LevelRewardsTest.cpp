// A level's result: the stars and coins it earns, and how the rewards component pays them out
// into the save record and onto the win screen of the real boot scene.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/LevelController.h"
#include "game/LevelResult.h"
#include "game/LevelRewards.h"
#include "save/SLS.h"
#include "tests/game/BootWorld.h"
#include "ui/StarsUI.h"

using game_tests::BootWorld;

namespace {

TEST(LevelResult, StarsFollowTheShareOfEnemiesKilledAndCoinsTheKillsAndTheWin) {
    struct Case {
        int enemies, kills;
        bool win;
        int stars, coins;
    };
    const Case cases[] = {
        {6, 6, true, 3, 11},  // every enemy died
        {0, 0, true, 3, 5},   // a level without enemies, won at the gate
        {6, 3, true, 2, 8},   // half of them: the gate reached first
        {6, 5, true, 2, 10},  //
        {6, 2, true, 1, 7},   // fewer than half
        {6, 0, true, 1, 5},   // ran past them all
        {6, 4, false, 0, 4},  // a loss keeps the kills' coins, earns no stars
        {6, 0, false, 0, 0},  //
        {3, 5, true, 3, 10},  // more deaths than counted (a late spawn) still reads as all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enemies << " enemies, " << c.kills << " kills, "
                                        << (c.win ? "win" : "loss"));
        const LevelResult result{c.enemies, c.kills, c.win};
        EXPECT_EQ(result.Stars(), c.stars);
        EXPECT_EQ(result.Coins(), c.coins);
    }
}

// A level scene with `enemies` enemy controllers (no models: only their count matters here).
std::string LevelWithEnemies(int enemies) {
    std::string objects =
        R"({"id": 1, "name": "Level", "components": [{"type": "LevelController"}]})";
    for (int i = 0; i < enemies; ++i)
        objects += R"(, {"name": "Enemy", "components": [{"type": "EnemyController"}]})";
    return R"({"objects": [)" + objects + "]}";
}

class LevelRewardsTest : public testing::Test {
protected:
    // Boots, loads a level of `enemies` on top and lets it start.
    void StartLevel(int enemies) {
        w.BootToFirstLevel();
        ASSERT_NE(w.ReplaceLevel(LevelWithEnemies(enemies)), nullptr);
        w.Step();
        level = LevelController::inst.Get();
        ASSERT_NE(level, nullptr);
    }
    void KillEnemies(int n) {
        for (int i = 0; i < n; ++i) level->EnemyDeath();
    }
    LevelRewards& Rewards() { return *w.World().FindFirst<LevelRewards>(); }
    std::string EarnedText() { return Rewards().coinsText->text; }
    int WonStars() {
        int won = 0;
        for (const auto& star : Rewards().stars->stars)
            if (star->sprite == Rewards().stars->starIcon) ++won;
        return won;
    }

    BootWorld w;
    LevelController* level = nullptr;
};

TEST_F(LevelRewardsTest, AWinAtTheGateShowsItsStarsAndCoinsAndAddsTheCoinsToTheSave) {
    StartLevel(4);
    SLS::Data().Game.Coins.SetValue(10);
    KillEnemies(1);
    level->LevelEnd(true);
    w.Step();
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), 16) << "one kill and a win";
    EXPECT_EQ(EarnedText(), "+6");
    EXPECT_EQ(WonStars(), 1);
    EXPECT_EQ(w.World().FindObject("Canvas/Coins/Count")->GetComponent<engine::ui::Text>()->text,
              "16");
    const auto results = w.Events("level_result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].ToJson().find(R"("win":true,"enemies":4,"kills":1,"stars":1,"coins":6)"),
              std::string::npos)
        << results[0].ToJson();
}

TEST_F(LevelRewardsTest, KillingTheLastEnemyWinsThreeStars) {
    StartLevel(3);
    KillEnemies(3);  // the last death ends the level
    w.Step();
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), 8);
    EXPECT_EQ(EarnedText(), "+8");
    EXPECT_EQ(WonStars(), 3);
}

TEST_F(LevelRewardsTest, ALossKeepsTheKillsCoinsAndLeavesTheWinScreenAlone) {
    StartLevel(5);
    KillEnemies(2);
    level->LevelEnd(false);
    w.Step();
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), 2);
    EXPECT_EQ(EarnedText(), "+0") << "as the scene has it";
}

}  // namespace
