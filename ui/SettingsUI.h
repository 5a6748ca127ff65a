#pragma once
// SettingsUI: the settings button and its panel with the sound, vibration and "Reduce motion"
// toggles.
//
// The sound and vibration toggles flip their flags in the save record (which asks for a save,
// then notifies) and show the on or off icon; the vibration toggle also sets the haptics switch.
// The motion toggle flips ComfortSettings' ReduceMotion (a preferences key of its own) and shows
// `motionOn` while motion is full, `motionReduced` while it is reduced; a panel without it (no
// `motion` image set) simply has two toggles. Opening and closing the panel is a fade over
// FadeSeconds of game time of, in this order, the sound icon, the vibration icon, the two
// toggles' own images, then the motion icon and its toggle's image; the vibration toggle's
// object is switched on when opening starts and off when closing ends. Starting a fade stops every
// routine of the component first, so at most one runs. At start only the icons follow the stored
// flags.
//
// HideSettingsButton hides the settings button and fades the panel closed, and clears
// settingsOpened so that the next press of the settings button opens the panel.
//
// The fades are routines hosted by this component: put it on an object that stays active (a
// parent of the panel, not the settings button's own object, which HideSettingsButton hides).

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

class SettingsUI : public engine::Behaviour {
public:
    static constexpr float FadeSeconds = 0.2f;

    // Designer-set.
    engine::ui::Sprite soundOn;
    engine::ui::Sprite soundOff;
    engine::ui::Sprite vibrationOn;
    engine::ui::Sprite vibrationOff;
    engine::Ref<engine::ui::Button> soundButton;
    engine::Ref<engine::ui::Button> vibrationButton;
    engine::Ref<engine::ui::Image> settings;
    engine::Ref<engine::ui::Image> sound;
    engine::Ref<engine::ui::Image> vibration;
    engine::ui::Sprite motionOn;
    engine::ui::Sprite motionReduced;
    engine::Ref<engine::ui::Button> motionButton;
    engine::Ref<engine::ui::Image> motion;

    // Whether the panel was last asked to open.
    bool settingsOpened = false;

    void Init();
    void OnClickOnSettings();
    void OnSoundClick();
    void OnVibrationClick();
    void OnMotionClick();
    void ShowSettingsButton();
    void HideSettingsButton();
    // Fades the panel closed when it is open (a result screen comes up over it); the settings
    // button stays.
    void ClosePanel();

protected:
    void Start() override;

private:
    engine::Routine OpenClose(bool open);
    void ApplyAlpha(float alpha);
    void ShowSoundIcon(bool on);
    void ShowVibrationIcon(bool on);
    void ShowMotionIcon(bool reduced);
    void Missing(const char* field) const;
};
