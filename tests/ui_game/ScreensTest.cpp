// The menu hub and the level screens: the level caption, the start panel, the win screen, the
// coin counter and the loading caption, in small scenes with the game's events raised by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "game/GameC.h"
#include "save/SLS.h"
#include "tests/ui_game/UiGameWorld.h"
#include "ui/LevelUI.h"
#include "ui/LoadingScreen.h"
#include "ui/MenuUI.h"
#include "ui/StartForm.h"
#include "ui/WinUI.h"

namespace {

using ui_game_tests::UiGameWorld;
using Strings = std::vector<std::string>;

// Returns a copy, so a result keeps the text as it was read. The path must name an object with a
// Text, because the pointer is used unchecked.
std::string TextOf(UiGameWorld& w, const std::string& path) {
    return w.Find<engine::ui::Text>(path)->text;
}

// A hub with every screen it holds; the win and lose screens start hidden.
const char* kHub = R"(
    {"id": 1, "name": "Hub", "components": [{"type": "MenuUI", "winUI": 10, "loseUI": 20, "levelUI": 30,
        "iPhoneMask": 40, "splashImg": 50, "winPs": 60}]},
    {"id": 10, "name": "Win", "active": false, "components": [{"type": "WinUI", "effects": [11, 12]}],
     "children": [
       {"id": 11, "name": "Confetti", "components": [{"type": "ParticleEffect", "playOnAwake": false}]},
       {"id": 12, "name": "Stars", "components": [{"type": "ParticleEffect", "playOnAwake": false}]}]},
    {"id": 20, "name": "Lose", "active": false, "components": [{"type": "UIBehaviour"}]},
    {"id": 30, "name": "Level", "components": [{"type": "LevelUI", "levelText": 31}],
     "children": [{"id": 31, "name": "Caption", "components": [{"type": "Text", "text": "Level 1"}]}]},
    {"id": 40, "name": "Notch"},
    {"id": 50, "name": "Splash"},
    {"id": 60, "name": "WinBurst", "components": [{"type": "ParticleEffect", "playOnAwake": false}]})";

// Loading the hub is a helper and not part of SetUp, because several tests on this fixture load a
// different scene.
class ScreensTest : public testing::Test {
protected:
    // ASSERT_NE needs a function returning void, and when it fails it leaves only this helper: the
    // calling test carries on with a null menu.
    void LoadHub() {
        w.Load(kHub);
        w.Step();  // started: the hub and the caption wait for the game's initialisation
        GameC::OnInitComplite.Raise();
        menu = MenuUI::Instance();
        ASSERT_NE(menu, nullptr);
    }
    // Reads the object's own flag. FindAny walks every object in the world and gives null for an
    // unknown path, so a misspelt path crashes here and does not read as hidden.
    bool Active(const std::string& path) { return w.FindAny(path)->ActiveSelf(); }

    UiGameWorld w;
    MenuUI* menu = nullptr;
};

TEST_F(ScreensTest, TheHubShowsTheScreenOfTheOutcomeAndHidesBothAtTheNextLoad) {
    LoadHub();
    EXPECT_FALSE(Active("Notch")) << "the notch mask is hidden at creation";
    int closes = 0;
    // The generic pointer parameter lets the same form of handler fit both screens, whatever type
    // of sender each one passes.
    menu->loseUI->OnClose.Subscribe([&](auto*) { ++closes; });
    menu->winUI->OnClose.Subscribe([&](auto*) { ++closes; });

    // The flag is the outcome: true opens the win screen and starts both of its effects, false
    // opens the lose screen. Hiding goes through the hub's own OnLevelStart, called directly here.
    GameC::OnLevelEnd.Raise(true);
    EXPECT_TRUE(Active("Win"));
    EXPECT_FALSE(Active("Lose"));
    EXPECT_TRUE(w.Find<engine::ParticleEffect>("Win/Confetti")->IsEmitting());
    EXPECT_TRUE(w.Find<engine::ParticleEffect>("Win/Stars")->IsEmitting());
    menu->OnLevelStart();
    EXPECT_FALSE(Active("Win"));
    GameC::OnLevelEnd.Raise(false);
    EXPECT_TRUE(Active("Lose"));
    EXPECT_FALSE(Active("Win"));
    menu->OnLevelStart();
    EXPECT_FALSE(Active("Lose"));
    EXPECT_EQ(closes, 0) << "hiding raises no OnClose";
}

TEST_F(ScreensTest, TheHubSwitchesTheCaptionLabelTheSplashAndTheBurst) {
    LoadHub();
    menu->ShowLevelUI(false);
    EXPECT_FALSE(Active("Level/Caption"));
    EXPECT_TRUE(Active("Level")) << "only the label is hidden";
    menu->ShowLevelUI(true);
    EXPECT_TRUE(Active("Level/Caption"));
    menu->ShowSplash(false);
    EXPECT_FALSE(Active("Splash"));
    menu->ShowSplash(true);
    EXPECT_TRUE(Active("Splash"));
    auto* burst = w.Find<engine::ParticleEffect>("WinBurst");
    menu->ShowPS(true);
    EXPECT_TRUE(burst->IsEmitting());
    menu->ShowPS(false);
    EXPECT_FALSE(burst->IsEmitting());

    // The accessor's result has to be cast before StopEffects can be reached. Show comes first so
    // that the stop is tried on a screen that has just been opened.
    dynamic_cast<WinUI*>(menu->WinUI())->Show();
    dynamic_cast<WinUI*>(menu->WinUI())->StopEffects();
    EXPECT_FALSE(w.Find<engine::ParticleEffect>("Win/Confetti")->IsEmitting());
}

TEST_F(ScreensTest, ASecondHubLeavesTheFirstPublishedButHidesItsOwnMask) {
    LoadHub();
    // LoadSceneText is used directly because Load would add another SaveLoadSystem object beside
    // the one that came with the first hub.
    w.LoadSceneText(R"({"objects": [
        {"id": 1, "name": "Hub2", "components": [{"type": "MenuUI", "iPhoneMask": 2}]},
        {"id": 2, "name": "Notch2"}]})");
    EXPECT_EQ(MenuUI::Instance(), menu);
    EXPECT_FALSE(Active("Notch2"));
}

TEST_F(ScreensTest, TheCaptionFollowsEachLevelStartInItsFormat) {
    LoadHub();
    GameC::OnLevelStart.Raise(12);
    EXPECT_EQ(TextOf(w, "Level/Caption"), "Level 12");
    w.Find<Zelvic::UI::LevelUI>("Level")->levelFormat = "STAGE {0}!";
    GameC::OnLevelStart.Raise(3);
    EXPECT_EQ(TextOf(w, "Level/Caption"), "STAGE 3!");

    std::string error;
    // The listener writes to a local string by reference, so it has to be removed before the test
    // returns.
    const int listener =
        engine::Log::AddListener([&](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) error = text;
        });
    // Only argument {0} exists, so {1} cannot be filled. The caption then falls back to the bare
    // number, 4, and the logged error names the field to correct.
    w.Find<Zelvic::UI::LevelUI>("Level")->levelFormat = "Level {1}";
    GameC::OnLevelStart.Raise(4);
    engine::Log::RemoveListener(listener);
    EXPECT_EQ(TextOf(w, "Level/Caption"), "4");
    EXPECT_NE(error.find("LevelUI.levelFormat"), std::string::npos) << error;
}

// The panel starts inactive with the label inside it, so the test can see Init switch it on.
const char* kStart = R"(
    {"id": 1, "name": "Start", "components": [{"type": "StartForm", "levelPanel": 2, "levelText": 3, "textShowTime": 0.5}],
     "children": [{"id": 2, "name": "Panel", "active": false,
                   "children": [{"id": 3, "name": "Number", "components": [{"type": "Text"}]}]}]})";

TEST_F(ScreensTest, TheStartPanelShowsTheStoredLevelAndHidesAfterItsTime) {
    w.Load(kStart);
    // The level is stored before Show, which copies it into the label and begins the countdown;
    // Init only brings up the panel.
    SLS::Data().Game.Level.SetValue(7);
    auto& start = *w.Find<StartForm>("Start");
    start.Init();
    EXPECT_TRUE(Active("Start/Panel"));
    start.Show();
    EXPECT_EQ(TextOf(w, "Start/Panel/Number"), "7");
    // The two checks lie on either side of textShowTime, 0.5 s: the panel is still up after 29
    // frames and gone after 31. That leaves a frame of slack around the exact moment.
    w.Step(29);
    EXPECT_TRUE(Active("Start/Panel"));
    w.Step(2);
    EXPECT_FALSE(Active("Start/Panel"));
    start.Show();
    EXPECT_FALSE(Active("Start/Panel")) << "only Init brings the panel back";
}

TEST_F(ScreensTest, HidingTheStartScreenEarlyKeepsThePanelUpUntilTheNextShowsDelay) {
    w.Load(kStart);
    auto& start = *w.Find<StartForm>("Start");
    start.Init();
    start.Show();
    w.Step(10);
    // Hide comes after 10 frames, with the countdown still running, and cancels it: the 60 frames
    // that follow would otherwise be ample to take the panel down. The next Show counts the full
    // 0.5 s again.
    start.Hide();
    w.Step(60);
    start.Show();
    EXPECT_TRUE(Active("Start/Panel"));
    w.Step(31);
    EXPECT_FALSE(Active("Start/Panel"));
}

TEST_F(ScreensTest, TheCoinCounterFollowsTheCoinsAlsoWhileHidden) {
    w.Load(R"({"id": 1, "name": "Coins", "components": [{"type": "CoinsForm", "coinsCount": 2}],
                "children": [{"id": 2, "name": "Count", "components": [{"type": "Text", "text": "-"}]}]})");
    w.Step();
    StoredValue<int>& coins = SLS::Data().Game.Coins;
    // The coins change before the game's initialisation, when the form does not follow them yet,
    // so the label keeps its dash. The stored 3 appears once the event was raised and the form
    // shown.
    coins.SetValue(3);
    EXPECT_EQ(TextOf(w, "Coins/Count"), "-") << "not before the game's initialisation";
    GameC::OnInitComplite.Raise();
    auto& form = *w.Find<Zelvic::UI::UIBehaviour>("Coins");
    form.Show();
    EXPECT_EQ(TextOf(w, "Coins/Count"), "3");
    form.Hide();
    // Hide does not end the form's interest in the coins, so the label is already right when the
    // form is next shown.
    coins.SetValue(250);
    EXPECT_EQ(TextOf(w, "Coins/Count"), "250");
}

TEST_F(ScreensTest, TheLoadingCaptionCountsDotsOnTheGameClock) {
    w.Load(R"({"id": 1, "name": "Loading", "components": [{"type": "Text"},
                {"type": "LoadingScreen", "loadingLabel": 1}]})");
    const auto& loading = *w.Find<LoadingScreen>("Loading");
    // The caption repeats every four seconds, with one dot for each whole second into the cycle:
    // 3.2 gives three dots, 4.0 gives none, and 9.1 is 1.1 s into the third cycle and gives one.
    const std::pair<double, const char*> cases[] = {
        {0.0, "Loading"},    {0.99, "Loading"}, {1.0, "Loading."}, {2.5, "Loading.."},
        {3.2, "Loading..."}, {4.0, "Loading"},  {9.1, "Loading."}};
    for (const auto& [t, caption] : cases) EXPECT_EQ(loading.CaptionAt(t), caption) << t;

    w.SetFrameTime(0.5);
    w.Step(5);  // the clock stands at 2.5 s
    EXPECT_EQ(TextOf(w, "Loading"), "Loading..");
    // The time scale is set globally and not on w, so the test puts it back to 1 itself before it
    // ends.
    engine::Time::SetTimeScale(0);
    w.Step(4);
    EXPECT_EQ(TextOf(w, "Loading"), "Loading..") << "frozen with the game clock";
    engine::Time::SetTimeScale(1);
}

}  // namespace
