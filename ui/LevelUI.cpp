/*
 * Shows the level number in a label and passes restart requests to GameC. Setup is chained: Awake
 * waits for the game's initialisation, and only then does Init listen for level starts, so a level
 * start raised earlier does not reach the caption.
 */
#include "ui/LevelUI.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/GameC.h"
#include "ui/CompositeFormat.h"

using Zelvic::UI::LevelUI;

BL_REGISTER_COMPONENT(LevelUI, t) {
    t.Base<Zelvic::UI::UIBehaviour>();
    t.Field("levelText", &LevelUI::levelText);
    t.Field("levelFormat", &LevelUI::levelFormat);
    t.Operation("Restart", &LevelUI::Restart);
    t.Operation("SetActiveText", &LevelUI::SetActiveText);
}

namespace Zelvic::UI {

void LevelUI::Awake() {
    const engine::Ref<LevelUI> self(this);
    GameC::OnInitComplite.Subscribe([self] {
        if (LevelUI* ui = self.Get()) ui->Init();
    });
}

void LevelUI::Init() {
    InitInternal();
    // Hiding comes after InitInternal, so the form is set up before its visibility changes.
    if (AutoHideOnInit) HideSilent();
    const engine::Ref<LevelUI> self(this);
    GameC::OnLevelStart.Subscribe([self](int level) {
        if (LevelUI* ui = self.Get()) ui->SetLevel(level);
    });
}

// With the default format, level 3 reads "Level 3".
void LevelUI::SetLevel(int levelNumber) {
    if (engine::ui::Text* text = levelText.Get())
        text->SetText(FormatComposite(levelFormat, "LevelUI.levelFormat", levelNumber));
    else
        engine::Log::Error("LevelUI on '" + GetObject().Name() + "': levelText is not set");
}

void LevelUI::Restart() {
    if (GameC* game = GameC::Instance())
        game->Restart();
    else
        engine::Log::Error("LevelUI.Restart: there is no GameC");
}

// Acts on the label's own object, so the form and its restart control keep their state.
void LevelUI::SetActiveText(bool b) {
    if (engine::ui::Text* text = levelText.Get())
        text->GetObject().SetActive(b);
    else
        engine::Log::Error("LevelUI on '" + GetObject().Name() + "': levelText is not set");
}

}  // namespace Zelvic::UI
