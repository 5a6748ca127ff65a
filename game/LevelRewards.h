#pragma once
// LevelRewards: pays out each level's result when it ends (GameC::OnLevelEnd) and writes it on
// the win screen. The result is read from the level's controller at that moment (the level is
// still loaded): its enemies at the start and the ones that died. The coins are added to
// GameData.Coins, so the coin counter and the saved game show them; the stars and the coins
// earned go to the win screen's widgets (set while the screen may still be hidden, so they are
// right when it shows). Each end is traced as `level_result`.
//
// Lives in the boot scene; subscribes at its start, before the menu hub (which shows the win
// screen) subscribes at the game's initialisation.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/LevelResult.h"
#include "ui/StarsUI.h"

class LevelRewards : public engine::Behaviour {
public:
    engine::Ref<Zelvic::UI::StarsUI> stars;
    engine::Ref<engine::ui::Text> coinsText;  // the coins a level earned
    std::string coinsFormat = "+{0}";

    // The result of the level being played, as it stands (no level: nothing to count).
    static LevelResult CurrentResult(bool playerWin);

protected:
    void Start() override;

private:
    void PayOut(bool playerWin);
    void ShowOnWinScreen(const LevelResult& result);
};
