/*
 * Turns the end of a level into coins and win-screen content. GameC's end event leads to PayOut,
 * which takes one LevelResult from the current level's counts. That same result feeds the saved
 * coins, the trace and, after a win, the widgets, so they agree.
 */
#include "game/LevelRewards.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Trace.h"
#include "game/GameC.h"
#include "game/LevelController.h"
#include "save/SLS.h"
#include "ui/CompositeFormat.h"

BL_REGISTER_COMPONENT(LevelRewards, t) {
    t.Base<engine::Behaviour>();
    t.Field("stars", &LevelRewards::stars);
    t.Field("coinsText", &LevelRewards::coinsText);
    t.Field("coinsFormat", &LevelRewards::coinsFormat);
}

LevelResult LevelRewards::CurrentResult(bool playerWin) {
    LevelResult result;
    result.win = playerWin;
    if (const LevelController* level = LevelController::inst.Get()) {
        result.enemies = level->EnemiesAtStart();
        const int left = std::max(level->enemyCount, 0);
        // With 8 enemies at the start and 3 left, kills is 5: a win then gives 2 stars (5/8 is
        // over half) and 10 coins. The clamps keep kills between 0 and the starting count even if
        // enemyCount has gone below zero.
        result.kills = std::clamp(result.enemies - left, 0, result.enemies);
    }
    return result;
}

void LevelRewards::Start() {
    const engine::Ref<LevelRewards> self(this);
    GameC::OnLevelEnd.Subscribe([self](bool playerWin) {
        if (LevelRewards* rewards = self.Get()) rewards->PayOut(playerWin);
    });
}

void LevelRewards::PayOut(bool playerWin) {
    const LevelResult result = CurrentResult(playerWin);
    StoredValue<int>& coins = SLS::Data().Game.Coins;
    // A loss without kills earns 0 and leaves the stored value untouched.
    if (result.Coins() > 0) coins.SetValue(coins.Value() + result.Coins());
    engine::Trace::Event("level_result", engine::Value::MakeObject({{"win", result.win},
                                                                    {"enemies", result.enemies},
                                                                    {"kills", result.kills},
                                                                    {"stars", result.Stars()},
                                                                    {"coins", result.Coins()}}));
    if (playerWin) ShowOnWinScreen(result);
}

void LevelRewards::ShowOnWinScreen(const LevelResult& result) {
    if (Zelvic::UI::StarsUI* row = stars.Get()) row->SetCount(result.Stars());
    if (engine::ui::Text* text = coinsText.Get())
        text->SetText(FormatComposite(coinsFormat, "LevelRewards.coinsFormat", result.Coins()));
}
