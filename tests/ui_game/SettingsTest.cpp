// The settings panel: the toggles and their stored flags, the haptics switch, and the fade.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "save/ComfortSettings.h"
#include "save/SLS.h"
#include "tests/ui_game/UiGameWorld.h"
#include "ui/SettingsUI.h"

namespace {

using ui_game_tests::UiGameWorld;

// The boot scene's layout in small: the sound toggle sits inside the vibration toggle's object.
const char* kPanel = R"(
    {"id": 1, "name": "Settings", "components": [{"type": "SettingsUI",
        "soundOn": "icons/sound_on.png", "soundOff": "icons/sound_off.png",
        "vibrationOn": "icons/vibration_on.png", "vibrationOff": "icons/vibration_off.png",
        "soundButton": 5, "vibrationButton": 3, "settings": 2, "sound": 6, "vibration": 4,
        "motionOn": "icons/motion_on.png", "motionReduced": "icons/motion_reduced.png",
        "motionButton": 7, "motion": 8}],
     "children": [
       {"id": 2, "name": "Button", "components": [{"type": "Image"}, {"type": "Button"}]},
       {"id": 3, "name": "Vibration", "active": false,
        "components": [{"type": "Image", "color": [1, 1, 1, 0]}, {"type": "Button"}],
        "children": [
          {"id": 4, "name": "Icon", "components": [{"type": "Image", "color": [1, 1, 1, 0]}]},
          {"id": 5, "name": "Sound", "components": [{"type": "Image", "color": [1, 1, 1, 0]}, {"type": "Button"}],
           "children": [{"id": 6, "name": "Icon", "components": [{"type": "Image", "color": [1, 1, 1, 0]}]}]},
          {"id": 7, "name": "Motion", "components": [{"type": "Image", "color": [1, 1, 1, 0]}, {"type": "Button"}],
           "children": [{"id": 8, "name": "Icon", "components": [{"type": "Image", "color": [1, 1, 1, 0]}]}]}]}]})";

// Starts each test with the panel loaded, run for one frame and closed, with all six graphics
// clear.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        w.Load(kPanel);
        w.Step();
        settings = w.Find<SettingsUI>("Settings");
    }
    // The alphas of the six faded graphics, in the fade's order.
    std::vector<float> Alphas() {
        // The tests expect one common value for all six at any moment, so the order matters only
        // when reading a failure.
        std::vector<float> out;
        for (const char* path : {"Settings/Vibration/Sound/Icon", "Settings/Vibration/Icon",
                                 "Settings/Vibration/Sound", "Settings/Vibration",
                                 "Settings/Vibration/Motion/Icon", "Settings/Vibration/Motion"})
            out.push_back(w.Find<engine::ui::Image>(path)->color.a);
        return out;
    }
    // The sound and motion toggles are children of the vibration object, so this one flag shows or
    // hides all three.
    bool VibrationShown() { return w.FindAny("Settings/Vibration")->ActiveSelf(); }

    UiGameWorld w;
    SettingsUI* settings = nullptr;
};

TEST_F(SettingsTest, AFreshRecordShowsBothOnIcons) {
    EXPECT_EQ(w.Find<engine::ui::Image>("Settings/Vibration/Sound/Icon")->sprite.path,
              "icons/sound_on.png");
    EXPECT_EQ(w.Find<engine::ui::Image>("Settings/Vibration/Icon")->sprite.path,
              "icons/vibration_on.png");
}

TEST_F(SettingsTest, EachTogglePressFlipsItsStoredFlagAndAsksForASave) {
    // A reference to the live record, so later reads see what the clicks have stored.
    SettingsData& data = SLS::Data().Settings;
    std::vector<bool> heard;
    data.SoundEnabled.OnValueChanged.Subscribe([&](const bool& on) { heard.push_back(on); });
    settings->OnSoundClick();
    EXPECT_EQ(w.Find<engine::ui::Image>("Settings/Vibration/Sound/Icon")->sprite.path,
              "icons/sound_off.png");
    // The search is made on the raw JSON text, so it relies on the compact form without spaces as
    // well as on the stored value.
    EXPECT_EQ(
        w.Prefs().GetString("Data").find(R"("SoundEnabled":{"Value":false})") != std::string::npos,
        true)
        << "the first change is written at once";
    settings->OnSoundClick();
    EXPECT_TRUE(data.SoundEnabled.Value());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(SaveLoadSystem::Instance()->needSave) << "the second waits for the window";

    settings->OnVibrationClick();
    EXPECT_FALSE(data.VibrationEnabled.Value());
    // w.haptics is the service that UiGameWorld installs, so this shows the toggle reaching the
    // device switch as well as the saved flag.
    EXPECT_FALSE(w.haptics.Enabled());
    EXPECT_EQ(w.Find<engine::ui::Image>("Settings/Vibration/Icon")->sprite.path,
              "icons/vibration_off.png");
    settings->OnVibrationClick();
    EXPECT_TRUE(w.haptics.Enabled());
}

TEST_F(SettingsTest, TheMotionToggleKeepsItsOwnPreferenceKeyOutsideTheSaveDocument) {
    // Taken before the click, so that the comparison below would reveal any write to the save
    // document.
    const std::string document = w.Prefs().GetString("Data");
    std::vector<bool> heard;
    ComfortSettings::OnReduceMotionChanged.Subscribe([&](bool on) { heard.push_back(on); });
    const char* icon = "Settings/Vibration/Motion/Icon";
    EXPECT_EQ(w.Find<engine::ui::Image>(icon)->sprite.path, "icons/motion_on.png");
    settings->OnMotionClick();
    // The default of -1 tells a missing key apart from a stored 0, which matters for the second
    // click, where 0 is the expected value.
    EXPECT_EQ(w.Prefs().GetInt("ReduceMotion", -1), 1);
    EXPECT_TRUE(ComfortSettings::ReduceMotion());
    EXPECT_EQ(w.Find<engine::ui::Image>(icon)->sprite.path, "icons/motion_reduced.png");
    EXPECT_EQ(w.Prefs().GetString("Data"), document) << "the save document does not change";
    settings->OnMotionClick();
    EXPECT_EQ(w.Prefs().GetInt("ReduceMotion", -1), 0);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    // The key is written behind the panel's back, so Init has to read the preference again to show
    // the reduced icon.
    w.Prefs().SetInt("ReduceMotion", 1);  // as a later start finds it
    settings->Init();
    EXPECT_EQ(w.Find<engine::ui::Image>(icon)->sprite.path, "icons/motion_reduced.png");
    // The handler refers to the local list, and UiGameWorld clears only the three GameC events, so
    // this event has to be cleared here before the list goes out of scope.
    ComfortSettings::OnReduceMotionChanged.Clear();
}

TEST_F(SettingsTest, OpeningFadesInOverAFifthOfASecondAndClosingHidesTheVibrationToggle) {
    w.SetFrameTime(0.05);
    w.Step();                       // the last frame's delta is now 0.05
    settings->OnClickOnSettings();  // the first pass runs at once, with that delta
    EXPECT_TRUE(VibrationShown());
    // Each pass adds delta / 0.2 = 0.25. The pass made by the click and this one give 0.5; two
    // more reach 1, and the remaining frames of the next Step show that the value stays there.
    w.Step();
    for (float a : Alphas()) EXPECT_NEAR(a, 0.5f, 1e-4);
    w.Step(4);
    for (float a : Alphas()) EXPECT_FLOAT_EQ(a, 1.0f);
    settings->OnClickOnSettings();
    // Closing also makes its first pass in the click, so five more frames are enough to reach 0.
    // The vibration object is switched off when the fade has ended.
    w.Step(5);
    for (float a : Alphas()) EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FALSE(VibrationShown());
}

TEST_F(SettingsTest, APressHalfwayThroughAnOpeningStartsTheClosingFromItsBeginning) {
    w.SetFrameTime(0.05);
    w.Step();  // the frame's delta is now 0.05
    settings->OnClickOnSettings();
    w.Step();  // two passes: the opening stands at 0.5
    // The closing does not go on from 0.5: it starts at 1 and takes off 0.25 at once, so the alpha
    // jumps up to 0.75 before it falls.
    settings->OnClickOnSettings();
    for (float a : Alphas()) EXPECT_NEAR(a, 0.75f, 1e-4) << "1 - delta / 0.2 on the first pass";
    w.Step();
    for (float a : Alphas()) EXPECT_NEAR(a, 0.5f, 1e-4);
}

TEST_F(SettingsTest, AFadeStandsStillWhileGameTimeIsFrozen) {
    w.SetFrameTime(0.05);
    w.Step();
    settings->OnClickOnSettings();
    // The click has already made one pass, hence 0.25. Twenty frames of 0.05 s are five times the
    // length of the fade, so any progress during the freeze would show.
    engine::Time::SetTimeScale(0);
    w.Step(20);
    for (float a : Alphas()) EXPECT_NEAR(a, 0.25f, 1e-4);
    engine::Time::SetTimeScale(1);
}

TEST_F(SettingsTest, HidingTheSettingsButtonClosesThePanelSoTheNextPressOpensIt) {
    w.SetFrameTime(0.05);
    // No frame has run at 0.05 yet, so the first pass uses an older delta. That does no harm here,
    // because the test reads only the state after the fades have ended.
    settings->OnClickOnSettings();
    w.Step(5);
    settings->HideSettingsButton();
    EXPECT_FALSE(w.FindAny("Settings/Button")->ActiveSelf());
    w.Step(5);
    EXPECT_FALSE(VibrationShown());
    // A press goes by this flag. Were it still true after the button was hidden, the next press
    // would close the panel and not open it.
    EXPECT_FALSE(settings->settingsOpened);
    settings->ShowSettingsButton();
    settings->OnClickOnSettings();
    EXPECT_TRUE(settings->settingsOpened);
    EXPECT_TRUE(VibrationShown());
}

}  // namespace
