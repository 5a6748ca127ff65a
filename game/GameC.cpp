/*
 * Drives the level cycle by calling the menu, joystick, ads, analytics and scene loader in a fixed
 * order. Start prepares the stored settings and level and defers the first LoadLevel; LevelEnd
 * reports the result, and LevelChange or Restart then pairs UnloadLevel with LoadLevel. The stored
 * level number links those two: UnloadLevel may advance it and LoadLevel reads it back.
 */
#include "game/GameC.h"

#include "engine/audio/Audio.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/HapticsService.h"
#include "engine/services/Services.h"
#include "engine/ui/FloatingJoystick.h"
#include "player/InputController.h"
#include "save/SLS.h"
#include "services/AdController.h"
#include "services/AnalyticsHelper.h"
#include "ui/MenuUI.h"
#include "ui/WinUI.h"

BL_REGISTER_COMPONENT(GameC, t) {
    t.Base<engine::Behaviour>();
    t.Operation("LoadLevel", &GameC::LoadLevel);
    t.Operation("UnloadLevel", &GameC::UnloadLevel);
    t.Operation("LevelEnd", &GameC::LevelEnd);
    t.Operation("LevelChange", &GameC::LevelChange);
    t.Operation("Restart", &GameC::Restart);
}

namespace {

// The pieces of the boot scene GameC drives; each logs an error naming what is missing.
MenuUI* Menu() {
    MenuUI* menu = MenuUI::Instance();
    if (!menu) engine::Log::Error("GameC: the scene has no MenuUI; the screens are not updated");
    return menu;
}

engine::ui::FloatingJoystick* Joystick() {
    InputController* input = InputController::Instance();
    if (!input) {
        engine::Log::Error("GameC: the scene has no InputController; the joystick is not switched");
        return nullptr;
    }
    engine::ui::FloatingJoystick* joystick = input->joystick.Get();
    if (!joystick) engine::Log::Error("GameC: InputController.joystick is not set");
    return joystick;
}

InterstitialVideo* Interstitial() {
    AdController* ads = AdController::Instance();
    // A missing controller and a controller without a video both end up as null, so one check and
    // one message cover them.
    InterstitialVideo* video = ads ? ads->InterstitialVideo() : nullptr;
    if (!video)
        engine::Log::Error(
            "GameC: no initialised AdController with an InterstitialVideo; no interstitial");
    return video;
}

StoredValue<int>& StoredLevel() {
    return SLS::Data().Game.Level;
}

}  // namespace

int GameC::SceneIndexOf(int level) {
    // Scene numbers start at 1, so a remainder of 0 stands for the last scene: level 20 gives 0
    // and so scene 10, level 23 gives scene 3. Levels are expected to be 1 or more; a negative one
    // would give a negative index.
    const int index = level % LevelSceneCount;
    return index == 0 ? LevelSceneCount : index;
}

void GameC::Awake() {
    // The first controller keeps the role; a later one does not replace it while it is alive.
    if (!_instance) _instance = this;
}

void GameC::Start() {
    if (!SaveLoadSystem::Instance()) {
        engine::Log::Error(
            "GameC: the scene has no SaveLoadSystem before GameC; the game cannot start");
        // Leaving here skips the subscriptions and the deferred call as well, so no level is ever
        // loaded by this start.
        return;
    }
    ApplySettings();
    // Overwrites whatever level was saved, and has to happen before the deferred LoadLevel reads
    // it.
    StoredLevel().SetValue(_firstLevel);
    engine::Time::SetTargetFrameRate(TargetFrameRate);
    const engine::Ref<GameC> self(this);
    OnInitComplite.Subscribe([self] {
        if (self) AnalyticsHelper::Init();
    });
    // Runs after Start has finished, so the OnLevelStart listener added below is already in place
    // when the first level is requested. OnInitComplite goes first so that its listeners,
    // analytics among them, run before that level's start is reported. The controller is looked up
    // again after the raise because it may be gone by then.
    AfterNextFrame([self] {
        engine::Trace::Event("init_complete");
        OnInitComplite.Raise();
        if (GameC* game = self.Get()) game->LoadLevel();
    });
    OnLevelStart.Subscribe([self](int num) {
        if (GameC* game = self.Get()) game->OnLoad(num);
    });
}

// The stored flags reach the switches they stand for at start, and the sound flag on every
// change (the settings panel sets the haptics switch itself when vibration is toggled).
void GameC::ApplySettings() {
    SettingsData& settings = SLS::Data().Settings;
    engine::Services::Haptics().SetEnabled(settings.VibrationEnabled.Value());
    engine::Audio::SetEnabled(settings.SoundEnabled.Value());
    // The listener captures nothing, so it needs no Ref guard.
    settings.SoundEnabled.OnValueChanged.Subscribe(
        [](const bool& on) { engine::Audio::SetEnabled(on); });
}

void GameC::LoadLevel() {
    if (InterstitialVideo* video = Interstitial()) video->ShowInterstitial();
    const int level = StoredLevel().Value();
    if (MenuUI* menu = Menu()) menu->OnLevelStart();
    engine::LoadSceneAdditive(SceneIndexOf(level));
    AnalyticsHelper::StartLevel();
    engine::Trace::Event("level_start", engine::Value::MakeObject({{"level", level}}));
    // Raised last, once the scene has been requested. OnLoad runs inside this call and takes the
    // splash down.
    OnLevelStart.Raise(level);
}

void GameC::OnLoad(int) {
    if (MenuUI* menu = Menu()) {
        menu->ShowSplash(false);
        menu->ShowLevelUI(true);
    }
    if (engine::ui::FloatingJoystick* joystick = Joystick()) joystick->Show();
}

// The stored level is left alone here, so a win only moves on when LevelChange is called.
// Listeners run last, after the haptic, the analytics report and the trace event.
void GameC::LevelEnd(bool playerWin) {
    if (engine::ui::FloatingJoystick* joystick = Joystick()) {
        joystick->Reset();
        joystick->Hide();
    }
    engine::HapticsService& haptics = engine::Services::Haptics();
    if (playerWin) {
        haptics.Play(engine::HapticPattern::Success);
        AnalyticsHelper::CompleteLevel();
    } else {
        haptics.Play(engine::HapticPattern::Failure);
        AnalyticsHelper::FailLevel();
    }
    engine::Trace::Event("level_end", engine::Value::MakeObject({{"win", playerWin}}));
    OnLevelEnd.Raise(playerWin);
}

void GameC::UnloadLevel(bool nextLvl) {
    // The video is looked up directly rather than through Interstitial(), so its absence is not
    // logged here. Without a video there is no pacing to ask, and the ad is requested anyway.
    const AdController* ads = AdController::Instance();
    const InterstitialVideo* video = ads ? ads->InterstitialVideo() : nullptr;
    if (!video || video->PacingAllows()) {
        engine::Services::Ads().ShowInterstitial();
        engine::Log::Info("Show Inter");
    }
    const int level = StoredLevel().Value();
    if (MenuUI* menu = Menu()) {
        if (auto* win = dynamic_cast<::WinUI*>(menu->WinUI()))
            win->StopEffects();
        else
            engine::Log::Error("GameC: MenuUI.winUI is not a WinUI; its effects are not stopped");
        menu->ShowSplash(true);
        menu->ShowLevelUI(false);
    }
    // The scene index comes from the level read before the number changes. Going on from level 10
    // unloads scene 10 and stores 11, after which LoadLevel asks for scene 1; a restart stores 10
    // again.
    engine::UnloadScene(SceneIndexOf(level));
    StoredLevel().SetValue(nextLvl ? level + 1 : level);
}

void GameC::LevelChange() {
    UnloadLevel(true);
    LoadLevel();
}

void GameC::Restart() {
    UnloadLevel(false);
    LoadLevel();
}
