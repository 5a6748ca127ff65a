// The game controller's level cycle, run on the real boot scene with recording services.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleEffect.h"
#include "engine/services/Services.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/GameC.h"
#include "player/InputController.h"
#include "save/SLS.h"
#include "services/AnalyticsHelper.h"
#include "tests/game/BootWorld.h"
#include "ui/MenuUI.h"

using game_tests::BootWorld;
using Names = std::vector<std::string>;

namespace {

// Compared with saved documents character by character, so the order of the keys and the lack of
// spaces matter.
const char* kFreshDocument =
    R"({"Game":{"Level":{"Value":1},"Coins":{"Value":0},"TutorialShown":{"Value":false}},)"
    R"("Settings":{"SoundEnabled":{"Value":true},"VibrationEnabled":{"Value":true}},)"
    R"("TutorialData":{"Passed":{"Value":[]}}})";

// The fresh document with one member's text replaced.
std::string FreshWith(const std::string& from, const std::string& to) {
    // Replaces the first match only. The text must occur in the document, or replace throws
    // out_of_range.
    std::string doc = kFreshDocument;
    doc.replace(doc.find(from), from.size(), to);
    return doc;
}

// The key is part of the searched text, so the equal-looking value of another member cannot be
// hit. Level 5 gives "Level":{"Value":5}.
std::string DocumentWithLevel(int level) {
    return FreshWith(R"("Level":{"Value":1})",
                     R"("Level":{"Value":)" + std::to_string(level) + "}");
}

// Reads the save data in memory, which can be ahead of what has been written; DataWrites shows the
// writes.
int StoredLevel() {
    return SLS::Data().Game.Level.Value();
}

// Needs a loaded scene with an InputController, and looks at the joystick object's own flag, not
// at its parents'.
bool JoystickShown() {
    return InputController::Instance()->joystick->GetObject().ActiveSelf();
}

engine::InputEvent Pointer(engine::InputEvent::Type type, float x, float y) {
    engine::InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

TEST(GameCSceneIndex, LevelsCycleThroughTheTenScenes) {
    // The pairs fit (level - 1) % 10 + 1: level 20 gives 19 % 10 + 1 = 10 and level 21 gives 1, so
    // scene 0, the boot scene, is never picked.
    const int cases[][2] = {{1, 1},  {9, 9},   {10, 10}, {11, 1},
                            {19, 9}, {20, 10}, {21, 1},  {100, 10}};
    for (const auto& c : cases) EXPECT_EQ(GameC::SceneIndexOf(c[0]), c[1]) << "level " << c[0];
}

TEST(GameCStart, AFreshStartInitialisesOnceThenLoadsLevelOneWithoutWriting) {
    BootWorld w;
    int inits = 0;
    std::vector<int> starts;
    // Subscribed after the world is built, because its constructor clears the game's events, and
    // before Boot, so that nothing is missed.
    GameC::OnInitComplite.Subscribe([&] { ++inits; });
    GameC::OnLevelStart.Subscribe([&](int level) {
        EXPECT_EQ(inits, 1) << "initialised before the first level start";
        starts.push_back(level);
    });
    w.Boot();
    w.Step();
    EXPECT_EQ(inits, 0) << "one frame after the start";
    EXPECT_EQ(w.LoadedScenes(), (std::vector<int>{0}));
    w.Step();
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(starts, std::vector<int>{1});
    EXPECT_EQ(w.LoadedScenes(), (std::vector<int>{0, 1}));
    // Two more seconds give a delayed save time to appear and a second initialisation time to show
    // itself.
    w.Step(120);
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(w.DataWrites().empty());
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    // Pins the order across systems: the start is reported to analytics and to listeners before
    // the level's scene is loaded.
    EXPECT_EQ(w.EventNames(
                  {"init_complete", "analytics:status", "level_start:level", "scene_loaded:index"}),
              (Names{"scene_loaded:0", "init_complete", "analytics:\"start\"", "level_start:1",
                     "scene_loaded:1"}));
    ASSERT_EQ(w.analytics.events.size(), 1u);
    EXPECT_EQ(w.analytics.events[0].parts, (std::vector<std::string>{"Game", "Level_1"}));
    EXPECT_TRUE(JoystickShown());
    EXPECT_FALSE(MenuUI::Instance()->splashImg->ActiveSelf());
}

TEST(GameCStart, AStoredLevelIsResetToOneAndWrittenAtOnce) {
    BootWorld w;
    // Must come before the boot, which is when the game reads its save.
    w.Prefs().SetString("Data", DocumentWithLevel(5));
    w.BootToFirstLevel();
    EXPECT_EQ(StoredLevel(), 1);
    // The first entry is the test's own write above, the second the game's reset. Only two frames
    // have passed, so the reset did not wait for the delayed save.
    EXPECT_EQ(w.DataWrites(), (Names{DocumentWithLevel(5), kFreshDocument}));
    EXPECT_EQ(w.LoadedScenes(), (std::vector<int>{0, 1}));
}

TEST(GameCStart, AFirstLevelAskedForStartsTheRunThereAndIsWrittenAtOnce) {
    struct Case {
        int firstLevel;
        int scene;
    };
    // 13 lies past the tenth scene and wraps to scene 3, while the stored level and the reported
    // start stay 13.
    for (const Case c : {Case{4, 4}, Case{10, 10}, Case{13, 3}}) {
        SCOPED_TRACE(c.firstLevel);
        BootWorld w;
        std::vector<int> starts;
        GameC::OnLevelStart.Subscribe([&](int level) { starts.push_back(level); });
        // Has to follow the construction of the world, which sets the first level back to 1.
        GameC::SetFirstLevel(c.firstLevel);
        w.BootToFirstLevel();
        EXPECT_EQ(StoredLevel(), c.firstLevel);
        EXPECT_EQ(starts, std::vector<int>{c.firstLevel});
        EXPECT_EQ(w.LoadedScenes(), (std::vector<int>{0, c.scene}));
        EXPECT_EQ(w.DataWrites(), (Names{DocumentWithLevel(c.firstLevel)}));
    }
}

TEST(GameCStart, StoredSwitchesReachHapticsAndAudioAndSoundFollowsItsFlag) {
    BootWorld w;
    // BootWorld leaves sound out, so the system is added here, ahead of the boot that passes the
    // stored switch on to it.
    auto& audio = w.World().AddSystem<engine::AudioSystem>(w.World(), false);
    std::string doc =
        FreshWith(R"("SoundEnabled":{"Value":true})", R"("SoundEnabled":{"Value":false})");
    // Only the last switch in "Settings" is followed by two closing braces, so this match is the
    // vibration one; four characters are replaced and the braces stay.
    doc.replace(doc.find("true}}"), 4, "false");  // VibrationEnabled
    w.Prefs().SetString("Data", doc);
    w.BootToFirstLevel();
    EXPECT_FALSE(w.haptics.Enabled());
    EXPECT_FALSE(audio.Enabled());
    // The change reaches the audio system within the call; no frame is stepped before the check.
    SLS::Data().Settings.SoundEnabled.SetValue(true);
    EXPECT_TRUE(audio.Enabled());
    w.Invoke("GameC", "LevelEnd", {true});
    EXPECT_TRUE(w.haptics.played.empty()) << "vibration stays off after a restart";
}

// Walks the level cycle from level 1 to 21, one LevelChange per frame.
TEST(GameCLevelCycle, LevelChangeUnloadsTheOldSceneAndLoadsTheNextLevelsScene) {
    BootWorld w;
    std::vector<int> starts;
    w.BootToFirstLevel();
    // Subscribed once level 1 has started, so the list begins with level 2.
    GameC::OnLevelStart.Subscribe([&](int level) { starts.push_back(level); });
    for (int level = 2; level <= 21; ++level) {
        SCOPED_TRACE("to level " + std::to_string(level));
        w.Invoke("GameC", "LevelChange");
        // The new level is stored and announced inside the call, while the scenes are compared
        // only after the next step.
        EXPECT_EQ(StoredLevel(), level);
        EXPECT_EQ(starts.back(), level);
        w.Step();
        EXPECT_EQ(w.LoadedScenes(), (std::vector<int>{0, GameC::SceneIndexOf(level)}));
    }
    const auto loads = w.EventNames({"scene_unloaded:index", "scene_loaded:index"});
    // The last four entries cover the steps to levels 20 and 21: scene 9 gives way to 10, then 10
    // to 1, which is the wrap. The list is long enough, with two entries for each of the 20
    // changes.
    const std::vector<std::string> tail(loads.end() - 4, loads.end());
    EXPECT_EQ(tail, (Names{"scene_unloaded:9", "scene_loaded:10", "scene_unloaded:10",
                           "scene_loaded:1"}));
}

TEST(GameCLevelCycle, RestartReloadsTheSameSceneAndWritesNothing) {
    BootWorld w;
    w.BootToFirstLevel();
    // Six changes lead from level 1 to level 7, so a restart that fell back to the first level
    // would be noticed.
    for (int i = 0; i < 6; ++i) {
        w.Invoke("GameC", "LevelChange");
        w.Step();
    }
    w.Step(120);  // the save window of those changes has closed
    ASSERT_EQ(StoredLevel(), 7);
    // Counts taken before the restart, so the checks below see only what the restart adds: one
    // scene load and no write.
    const size_t writes = w.DataWrites().size();
    std::vector<int> starts;
    GameC::OnLevelStart.Subscribe([&](int level) { starts.push_back(level); });
    const size_t before = w.Events("scene_loaded").size();
    w.Invoke("LevelUI", "Restart");  // the restart button's operation
    w.Step(120);
    EXPECT_EQ(StoredLevel(), 7);
    EXPECT_EQ(starts, std::vector<int>{7});
    EXPECT_EQ(w.DataWrites().size(), writes);
    const auto loads = w.Events("scene_loaded");
    ASSERT_EQ(loads.size(), before + 1);
    EXPECT_EQ(loads.back().Find("index")->AsInt(), 7);
    EXPECT_EQ(w.LoadedScenes(), (std::vector<int>{0, 7}));
}

TEST(GameCLevelCycle, LevelEndReportsTheOutcomeAndHidesTheJoystick) {
    struct Case {
        bool win;
        engine::HapticPattern pattern;
        const char* status;
        const char* shown;
    } cases[] = {{true, engine::HapticPattern::Success, "complete", "WinUI"},
                 {false, engine::HapticPattern::Failure, "fail", "ButtonUIForm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win ? "won" : "lost");
        BootWorld w;
        std::vector<bool> ends;
        w.BootToFirstLevel();
        GameC::OnLevelEnd.Subscribe([&](bool win) { ends.push_back(win); });
        ASSERT_TRUE(JoystickShown());
        engine::ui::FloatingJoystick& joystick = *InputController::Instance()->joystick;
        // The pointer goes down and is dragged 100 to the right in the next frame, and it is never
        // released. The joystick is therefore still held when the level ends.
        w.Step(1, {Pointer(engine::InputEvent::Type::PointerDown, 270, 700)});
        w.Step(1, {Pointer(engine::InputEvent::Type::PointerMove, 370, 700)});
        ASSERT_GT(joystick.Horizontal(), 0.5f) << "held and dragged right";
        w.Invoke("GameC", "LevelEnd", {c.win});
        EXPECT_FALSE(JoystickShown());
        EXPECT_EQ(joystick.Direction(), glm::vec2(0.0f))
            << "the joystick is reset, not only hidden";
        EXPECT_EQ(joystick.handle->anchoredPosition, glm::vec2(0.0f)) << "its knob is centred";
        EXPECT_EQ(w.haptics.played, std::vector<engine::HapticPattern>{c.pattern});
        // The first event is the start of level 1 from the boot, the second the outcome.
        ASSERT_EQ(w.analytics.events.size(), 2u);
        EXPECT_EQ(engine::ProgressionStatusName(w.analytics.events[1].status),
                  std::string(c.status));
        EXPECT_EQ(ends, std::vector<bool>{c.win});
        const auto shown = w.Events("form_shown");
        EXPECT_EQ(shown.back().Find("type")->AsString(), c.shown);
        // The level kept for analytics moves to 2 on a win. After a loss it reads 1, which is also
        // the default given here if the key was never written.
        EXPECT_EQ(w.Prefs().GetInt(AnalyticsHelper::LevelKey, 1), c.win ? 2 : 1);
    }
}

TEST(GameCLevelCycle, UnloadingShowsAnInterstitialDirectlyAndTearsTheLevelScreenDown) {
    BootWorld w;
    w.BootToFirstLevel();
    w.Invoke("GameC", "LevelEnd", {true});
    // The effects are collected while they play, so that the same objects can be looked at again
    // after the unload.
    std::vector<engine::ParticleEffect*> effects;
    for (engine::ParticleEffect* effect : w.World().FindAll<engine::ParticleEffect>(true))
        if (effect->IsEmitting()) effects.push_back(effect);
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(effects.empty()) << "the win screen plays its effects";
    // Drops the calls recorded since the boot, so the list below holds only those made by the
    // unload.
    w.ads.Clear();
    w.Invoke("GameC", "UnloadLevel", {true});
    for (engine::ParticleEffect* effect : effects)
        EXPECT_FALSE(effect->IsEmitting()) << "unloading stops the win screen's effects";
    EXPECT_EQ(w.ads.calls, Names{"show_interstitial"}) << "no readiness check";
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(MenuUI::Instance()->splashImg->ActiveSelf());
    EXPECT_FALSE(w.World().FindObject("Canvas/LevelUI/Caption"));
    // A won unload already moves the level on from 1 to 2, before LoadLevel is called.
    EXPECT_EQ(StoredLevel(), 2);
    w.ads.Clear();
    w.ads.interstitialReady = true;
    w.Invoke("GameC", "LoadLevel");
    EXPECT_EQ(w.ads.calls,
              (Names{"is_interstitial_ready", "show_interstitial", "load_interstitial"}))
        << "a ready ad is shown at the load, then the level start asks for the next";
    // The ad shown at the load stops the game's time, unlike the one at the unload, which left the
    // scale at 1.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(w.World().FindObject("Canvas/WinScreen")) << "the load hides the result screens";
    EXPECT_FALSE(MenuUI::Instance()->splashImg->ActiveSelf());
}

TEST(GameCContent, AMissingPieceIsLoggedByNameAndSkipped) {
    BootWorld w;
    std::vector<std::string> errors;
    // The listener writes to a local list and is registered globally, so it has to be removed
    // before the test returns.
    const int listener =
        engine::Log::AddListener([&](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
    // Only the save system and the game controller are present: no menu, no input controller and
    // no ads. Boot is not called, so nothing else fills the gaps.
    w.LoadSceneText(R"({"objects": [
        {"id": 1, "name": "Save", "components": [{"type": "SaveLoadSystem"}]},
        {"id": 2, "name": "Game", "components": [{"type": "GameC"}]}]})");
    // Three frames take the controller past its start and into the first level, where the missing
    // pieces are first looked for.
    w.Step(3);
    w.Invoke("GameC", "LevelEnd", {false});
    w.Invoke("GameC", "LevelChange");
    engine::Log::RemoveListener(listener);
    auto mentions = [&](const std::string& what) {
        for (const auto& e : errors)
            if (e.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("no MenuUI"));
    EXPECT_TRUE(mentions("no InputController"));
    EXPECT_TRUE(mentions("AdController"));
    // Despite the missing pieces the cycle went on: LevelChange moved the level from 1 to 2.
    EXPECT_EQ(StoredLevel(), 2);
}

}  // namespace
