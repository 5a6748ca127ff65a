/*
 * Routes game events and scene-wired calls to the screens it references. Only the level end is
 * subscribed here, in two stages from Start through Init; OnLevelStart and the show and hide
 * methods run when called from outside or wired as operations. Every use of a screen goes through
 * Has, so a missing reference costs a log line and that one action.
 */
#include "ui/MenuUI.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/GameC.h"
#include "ui/LevelUI.h"
#include "ui/SettingsUI.h"
#include "ui/tutorial/TutorialController.h"

BL_REGISTER_COMPONENT(MenuUI, t) {
    t.Base<engine::Behaviour>();
    t.Field("settingsUI", &MenuUI::settingsUI);
    t.Field("tutorial", &MenuUI::tutorial);
    t.Field("winUI", &MenuUI::winUI);
    t.Field("loseUI", &MenuUI::loseUI);
    t.Field("levelUI", &MenuUI::levelUI);
    t.Field("iPhoneMask", &MenuUI::iPhoneMask);
    t.Field("coinsUI", &MenuUI::coinsUI);
    t.Field("splashImg", &MenuUI::splashImg);
    t.Field("winPs", &MenuUI::winPs);
    t.Operation("Init", &MenuUI::Init);
    t.Operation("OnLevelStart", &MenuUI::OnLevelStart);
    t.Operation("OnLevelEnd", &MenuUI::OnLevelEnd);
    t.Operation("ShowLevelUI", &MenuUI::ShowLevelUI);
    t.Operation("ShowSplash", &MenuUI::ShowSplash);
    t.Operation("ShowPS", &MenuUI::ShowPS);
    t.Operation("HideTutorial", &MenuUI::HideTutorial);
}

// Returns set unchanged, so callers can test and report in one condition before they dereference
// the Ref.
bool MenuUI::Has(bool set, const char* field) const {
    if (!set)
        engine::Log::Error("MenuUI on '" + GetObject().Name() + "': " + field + " is not set");
    return set;
}

void MenuUI::Awake() {
    // A later hub leaves a living first one in place; once that one is gone, the next hub to awake
    // takes over.
    if (!_instance) _instance = this;
    if (engine::SceneObject* mask = iPhoneMask.Get()) mask->SetActive(false);
}

void MenuUI::Start() {
    const engine::Ref<MenuUI> self(this);
    GameC::OnInitComplite.Subscribe([self] {
        if (MenuUI* menu = self.Get()) menu->Init();
    });
}

// Each call adds another subscription, so a second call would make OnLevelEnd run twice per level
// end.
void MenuUI::Init() {
    const engine::Ref<MenuUI> self(this);
    GameC::OnLevelEnd.Subscribe([self](bool playerWon) {
        if (MenuUI* menu = self.Get()) menu->OnLevelEnd(playerWon);
    });
}

void MenuUI::OnLevelStart() {
    // The two screens are checked separately, so a missing win screen does not keep the lose
    // screen open.
    if (Has(bool(winUI), "winUI")) winUI->Hide();
    if (Has(bool(loseUI), "loseUI")) loseUI->Hide();
}

void MenuUI::OnLevelEnd(bool playerWon) {
    engine::Log::Info("Load Inter");
    if (playerWon) {
        // Only the screen about to be shown is checked, so a win does not log a missing loseUI.
        if (Has(bool(winUI), "winUI")) winUI->Show();
    } else {
        if (Has(bool(loseUI), "loseUI")) loseUI->Show();
    }
}

void MenuUI::ShowLevelUI(bool b) {
    if (Has(bool(levelUI), "levelUI")) levelUI->SetActiveText(b);
}

void MenuUI::ShowSplash(bool show) {
    if (Has(bool(splashImg), "splashImg")) splashImg->SetActive(show);
}

void MenuUI::ShowPS(bool b) {
    if (!Has(bool(winPs), "winPs")) return;
    if (b)
        winPs->Play();
    else
        winPs->Stop();
}

void MenuUI::HideTutorial() {
    if (Has(bool(tutorial), "tutorial")) tutorial->HideTutorial();
}
