/*
 * Drives a settings panel whose toggles write stored flags and whose opening and closing are alpha
 * fades. A toggle handler flips its flag, then reads it back to pick the icon, so the icon follows
 * the stored value. The handlers that open or close the panel set settingsOpened, stop the running
 * routines and start OpenClose, which applies the fade frame by frame through ApplyAlpha.
 */
#include "ui/SettingsUI.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/HapticsService.h"
#include "engine/services/Services.h"
#include "save/ComfortSettings.h"
#include "save/SLS.h"

BL_REGISTER_COMPONENT(SettingsUI, t) {
    t.Base<engine::Behaviour>();
    t.Field("soundOn", &SettingsUI::soundOn);
    t.Field("soundOff", &SettingsUI::soundOff);
    t.Field("vibrationOn", &SettingsUI::vibrationOn);
    t.Field("vibrationOff", &SettingsUI::vibrationOff);
    t.Field("soundButton", &SettingsUI::soundButton);
    t.Field("vibrationButton", &SettingsUI::vibrationButton);
    t.Field("settings", &SettingsUI::settings);
    t.Field("sound", &SettingsUI::sound);
    t.Field("vibration", &SettingsUI::vibration);
    t.Field("motionOn", &SettingsUI::motionOn);
    t.Field("motionReduced", &SettingsUI::motionReduced);
    t.Field("motionButton", &SettingsUI::motionButton);
    t.Field("motion", &SettingsUI::motion);
    t.Operation("Init", &SettingsUI::Init);
    t.Operation("OnClickOnSettings", &SettingsUI::OnClickOnSettings);
    t.Operation("OnSoundClick", &SettingsUI::OnSoundClick);
    t.Operation("OnVibrationClick", &SettingsUI::OnVibrationClick);
    t.Operation("OnMotionClick", &SettingsUI::OnMotionClick);
    t.Operation("ShowSettingsButton", &SettingsUI::ShowSettingsButton);
    t.Operation("HideSettingsButton", &SettingsUI::HideSettingsButton);
    t.Operation("ClosePanel", &SettingsUI::ClosePanel);
}

namespace {

// Null both when the button is unset and when its object carries no Image; ApplyAlpha skips such
// entries.
engine::ui::Image* OwnImage(const engine::Ref<engine::ui::Button>& button) {
    engine::ui::Button* b = button.Get();
    return b ? b->GetObject().GetComponent<engine::ui::Image>() : nullptr;
}

}  // namespace

void SettingsUI::Missing(const char* field) const {
    engine::Log::Error("SettingsUI on '" + GetObject().Name() + "': " + field + " is not set");
}

void SettingsUI::Start() {
    Init();
}

// Sets icons from stored values and leaves alpha, settingsOpened and the haptics switch as they
// are, so it can be called again to refresh the icons.
void SettingsUI::Init() {
    const SettingsData& data = SLS::Data().Settings;
    ShowSoundIcon(data.SoundEnabled.Value());
    ShowVibrationIcon(data.VibrationEnabled.Value());
    ShowMotionIcon(ComfortSettings::ReduceMotion());
}

void SettingsUI::ShowSoundIcon(bool on) {
    if (engine::ui::Image* image = sound.Get())
        image->SetSprite(on ? soundOn : soundOff);
    else
        Missing("sound");
}

void SettingsUI::ShowVibrationIcon(bool on) {
    if (engine::ui::Image* image = vibration.Get())
        image->SetSprite(on ? vibrationOn : vibrationOff);
    else
        Missing("vibration");
}

// Unlike the other two icons, an unset `motion` is a valid setup, so it is not reported through
// Missing.
void SettingsUI::ShowMotionIcon(bool reduced) {
    if (engine::ui::Image* image = motion.Get())
        image->SetSprite(reduced ? motionReduced : motionOn);
}

void SettingsUI::OnClickOnSettings() {
    settingsOpened = !settingsOpened;
    // The old fade must stop before the new one starts: both write the alpha of the same images
    // each frame and would pull them in opposite directions.
    StopAllRoutines();
    StartRoutine(OpenClose(settingsOpened));
}

void SettingsUI::OnSoundClick() {
    StoredValue<bool>& enabled = SLS::Data().Settings.SoundEnabled;
    enabled.SetValue(!enabled.Value());
    ShowSoundIcon(enabled.Value());
}

void SettingsUI::OnVibrationClick() {
    StoredValue<bool>& enabled = SLS::Data().Settings.VibrationEnabled;
    enabled.SetValue(!enabled.Value());
    ShowVibrationIcon(enabled.Value());
    engine::Services::Haptics().SetEnabled(enabled.Value());
}

void SettingsUI::OnMotionClick() {
    ComfortSettings::SetReduceMotion(!ComfortSettings::ReduceMotion());
    ShowMotionIcon(ComfortSettings::ReduceMotion());
}

void SettingsUI::ShowSettingsButton() {
    if (engine::ui::Image* image = settings.Get())
        image->GetObject().SetActive(true);
    else
        Missing("settings");
}

void SettingsUI::HideSettingsButton() {
    if (engine::ui::Image* image = settings.Get())
        image->GetObject().SetActive(false);
    else
        Missing("settings");
    settingsOpened = false;
    StopAllRoutines();
    StartRoutine(OpenClose(false));
}

void SettingsUI::ClosePanel() {
    // Keeps a closed panel from running a closing fade, whose first pass would set its images to
    // almost full alpha.
    if (!settingsOpened) return;
    settingsOpened = false;
    StopAllRoutines();
    StartRoutine(OpenClose(false));
}

// Unset images are skipped without a log, as a panel may lack the motion toggle and this runs on
// every pass of a fade.
void SettingsUI::ApplyAlpha(float alpha) {
    for (engine::ui::Image* image :
         {sound.Get(), vibration.Get(), OwnImage(soundButton), OwnImage(vibrationButton),
          motion.Get(), OwnImage(motionButton)})
        if (image) image->SetAlpha(alpha);
}

engine::Routine SettingsUI::OpenClose(bool open) {
    const float duration = FadeSeconds;
    float t = 0;
    if (open) {
        // The object has to be active before the first pass, or the fade in of this button would
        // not be seen.
        if (engine::ui::Button* button = vibrationButton.Get())
            button->GetObject().SetActive(true);
        else
            Missing("vibrationButton");
    }
    // Time is added before the alpha is computed, so the first pass already moves. With frames of
    // 0.05 s and a duration of 0.2 s, opening applies about 0.25, 0.5, 0.75 and 1, and closing the
    // reverse, down to 0.
    while (t < duration) {
        t += engine::Time::DeltaTime();
        // The last pass may overshoot by part of a frame; the value is applied as it is.
        ApplyAlpha(open ? t / duration : 1 - t / duration);
        co_await engine::NextFrame();
    }
    // Settles on the exact end value after an overshoot: t = 0.21 gives 1.05 when opening and
    // -0.05 when closing.
    ApplyAlpha(open ? 1.0f : 0.0f);
    // Comes after the fade so that the button stays visible while it fades. If another fade stops
    // this routine earlier, this step does not run and the object stays active.
    if (!open)
        if (engine::ui::Button* button = vibrationButton.Get())
            button->GetObject().SetActive(false);
}
