#pragma once
// MenuUI: the interface hub. It holds every screen, hides the result screens when a level
// loads, shows the win or the lose screen when a level ends, and switches the level caption and
// the splash image for the game controller (GameC).
//
// At creation the first hub publishes itself in Instance, and every hub hides its notch mask.
// At start it subscribes Init to GameC::OnInitComplite; Init subscribes OnLevelEnd to
// GameC::OnLevelEnd. Missing references are logged, naming the field, when they are used.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEffect.h"
#include "ui/forms/UIBehaviour.h"

class SettingsUI;
namespace Zelvic::UI {
class LevelUI;
class TutorialController;
}  // namespace Zelvic::UI

class MenuUI : public engine::Behaviour {
public:
    // Designer-set.
    engine::Ref<SettingsUI> settingsUI;  // held only
    engine::Ref<Zelvic::UI::TutorialController> tutorial;
    engine::Ref<Zelvic::UI::UIBehaviour> winUI;  // must be a WinUI
    engine::Ref<Zelvic::UI::UIBehaviour> loseUI;
    engine::Ref<Zelvic::UI::LevelUI> levelUI;
    engine::Ref<engine::SceneObject> iPhoneMask;
    engine::Ref<Zelvic::UI::UIBehaviour> coinsUI;  // held only
    engine::Ref<engine::SceneObject> splashImg;
    engine::Ref<engine::ParticleEffect> winPs;

    // The first hub created and still alive, or nullptr.
    static MenuUI* Instance() { return _instance.Get(); }

    void Init();
    // Hides the win and the lose screen (Hide: no OnClose).
    void OnLevelStart();
    // Logs "Load Inter", then shows the win screen when the player won, else the lose screen.
    void OnLevelEnd(bool playerWon);
    // Shows or hides the level caption's label (LevelUI::SetActiveText).
    void ShowLevelUI(bool b);
    void ShowSplash(bool show);
    // Plays (true) or stops (false) winPs.
    void ShowPS(bool b);
    void HideTutorial();

    Zelvic::UI::UIBehaviour* WinUI() const { return winUI.Get(); }
    void SetWinUI(Zelvic::UI::UIBehaviour* form) { winUI = form; }

protected:
    void Awake() override;
    void Start() override;

private:
    bool Has(bool set, const char* field) const;
    static inline engine::Ref<MenuUI> _instance;
};
