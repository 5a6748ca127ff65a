#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "save/SLS.h"
#include "save/SaveLoadSystem.h"
#include "tests/save/FreshDocument.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// A test world with a save system, whose writes of "Data" are read back from the trace.
struct SaveWorld {
    explicit SaveWorld(const std::string& stored = "", float saveDelay = 1.0f) {
        if (!stored.empty()) tw.Prefs().SetString("Data", stored);
        setByTest = Writes().size();
        engine::SceneObject& o = tw.Create("Save");
        o.SetActive(false);
        system = o.AddComponent<SaveLoadSystem>();
        system->saveDelay = saveDelay;
        o.SetActive(true);  // wakes it with the delay set, as a scene file does
    }
    // Frames of the writes of "Data" so far (but the test's own).
    std::vector<int> Writes() const {
        std::vector<int> frames;
        for (const auto& e : tw.Events("prefs_set"))
            if (e.Find("key")->AsString() == "Data")
                frames.push_back(static_cast<int>(e.Find("frame")->AsInt()));
        frames.erase(frames.begin(), frames.begin() + static_cast<long>(setByTest));
        return frames;
    }
    std::string Stored() { return tw.Prefs().GetString("Data", ""); }

    TestWorld tw;
    SaveLoadSystem* system = nullptr;
    size_t setByTest = 0;
};

TEST(SaveLoadSystemTest, LoadingNeverWrites) {
    struct Case {
        const char* name;
        const char* stored;
        int level;
    } cases[] = {
        {"no document", "", 1},
        {"level 7", R"({"Game":{"Level":{"Value":7},"Coins":{"Value":3}}})", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveWorld w(c.stored);
        w.tw.Step(90);
        EXPECT_EQ(SLS::Data().Game.Level.Value(), c.level);
        EXPECT_TRUE(w.Writes().empty());
        EXPECT_EQ(w.system->delay, 0.0f);
        EXPECT_FALSE(w.system->needSave);
    }
}

TEST(SaveLoadSystemTest, FirstChangeIsWrittenAtOnceLaterOnesWhenTheWindowCloses) {
    SaveWorld w;
    w.tw.Step();                         // frame 0
    SLS::Data().Game.Coins.SetValue(1);  // between frames 0 and 1: traced as frame 1
    EXPECT_EQ(w.Writes(), std::vector<int>{1}) << "written at once";
    w.tw.Step(18);  // 0.3 s later
    SLS::Data().Game.Coins.SetValue(2);
    SLS::Data().Game.Coins.SetValue(3);
    SLS::Data().Game.Coins.SetValue(1);  // back to what was last written: still written
    EXPECT_EQ(w.Writes().size(), 1u);
    EXPECT_TRUE(w.system->needSave);
    w.tw.Step(60);
    // The window opened after frame 0 and closes in frame 60, by which 1.0 s has passed.
    EXPECT_EQ(w.Writes(), (std::vector<int>{1, 60}));
    EXPECT_NE(w.Stored().find(R"("Coins":{"Value":1})"), std::string::npos);
    EXPECT_GT(w.system->delay, 0.0f) << "the window's write opens the next window";
    w.tw.Step(61);
    EXPECT_EQ(w.Writes().size(), 2u) << "a quiet window writes nothing";
    EXPECT_EQ(w.system->delay, 0.0f);
}

TEST(SaveLoadSystemTest, ChangeIsSavedBeforeListenersHearIt) {
    SaveWorld w;
    std::string storedWhenHeard;
    SLS::Data().Settings.SoundEnabled.OnValueChanged.Subscribe(
        [&](const bool&) { storedWhenHeard = w.Stored(); });
    SLS::Data().Settings.SoundEnabled.SetValue(false);
    EXPECT_NE(storedWhenHeard.find(R"("SoundEnabled":{"Value":false})"), std::string::npos);
}

TEST(SaveLoadSystemTest, ImmediateSaveInsideAWindowWritesAndRestartsIt) {
    SaveWorld w;
    w.tw.Step();
    SLS::Data().Game.Level.SetValue(2);  // frame 1: write, window open
    w.tw.Step(30);
    SLS::Data().Game.Coins.SetValue(5);  // inside the window: pending
    SLS::Data().TutorialData.Passed.Value().push_back(0);
    SLS::Save();
    EXPECT_EQ(w.Writes(), (std::vector<int>{1, 31}));
    EXPECT_FALSE(w.system->needSave);
    EXPECT_FLOAT_EQ(w.system->delay, 1.0f);
    w.tw.Step(90);
    EXPECT_EQ(w.Writes().size(), 2u) << "nothing was pending when the windows closed";
    EXPECT_NE(w.Stored().find(R"("Passed":{"Value":[0]})"), std::string::npos);
}

TEST(SaveLoadSystemTest, ASaveInsideAWindowSharesTheRunningWindowsDelay) {
    SaveWorld w;
    w.tw.Step();
    SLS::Data().Game.Level.SetValue(2);  // frame 1: write, window open
    w.tw.Step(10);
    SLS::Save();  // frame 11: write; a second timer now counts the same delay down
    w.tw.Step(9);
    SLS::Data().Game.Coins.SetValue(5);  // frame 20: pending
    w.tw.Step(40);
    // Both timers take a frame's time off the one delay, so the 1 s from frame 11 runs out
    // within 30 frames (a timer of its own would write at frame 71, the first one's at 61).
    EXPECT_EQ(w.Writes(), (std::vector<int>{1, 11, 40}));
}

TEST(SaveLoadSystemTest, SaveDelayZeroWritesEveryChangeAtOnce) {
    SaveWorld w("", 0.0f);
    SLS::Data().Game.Coins.SetValue(1);
    SLS::Data().Game.Coins.SetValue(2);
    EXPECT_EQ(w.Writes().size(), 2u);
    EXPECT_EQ(w.system->delay, 0.0f);
}

TEST(SaveLoadSystemTest, TimeScaleZeroHoldsThePendingWrite) {
    SaveWorld w;
    SLS::Data().Game.Coins.SetValue(1);
    engine::Time::SetTimeScale(0);
    SLS::Data().Game.Coins.SetValue(2);
    w.tw.Step(300);
    EXPECT_EQ(w.Writes().size(), 1u);
    engine::Time::SetTimeScale(1);
    w.tw.Step(60);
    EXPECT_EQ(w.Writes().size(), 2u);
}

TEST(SaveLoadSystemTest, UnreadableDocumentsAreKeptBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        const char* stored;
        int level;
    } cases[] = {
        {"unparseable", R"({"Game":{"Level":{"Value":5})", 1},
        {"wrong kind", R"({"Game":{"Level":{"Value":5},"Coins":{"Value":"many"}}})", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveWorld w(c.stored);
        EXPECT_EQ(w.tw.Prefs().GetString("Data.unreadable", ""), c.stored);
        EXPECT_EQ(SLS::Data().Game.Level.Value(), c.level);
        EXPECT_EQ(SLS::Data().Game.Coins.Value(), 0);
        EXPECT_TRUE(w.Writes().empty());
        bool logged = false;
        for (const auto& e : w.tw.Events("log"))
            logged |= e.Find("text")->AsString().find("Data.unreadable") != std::string::npos;
        EXPECT_TRUE(logged);
        SLS::Data().Game.Coins.SetValue(1);
        EXPECT_EQ(w.Stored().find("many"), std::string::npos)
            << "the next write is a good document";
    }
}

TEST(SaveLoadSystemTest, AnEarlierUnreadableTextIsNotOverwritten) {
    TestWorld tw;
    tw.Prefs().SetString("Data.unreadable", "older text");
    tw.Prefs().SetString("Data", "not json");
    tw.Create("Save").AddComponent<SaveLoadSystem>();
    EXPECT_EQ(tw.Prefs().GetString("Data.unreadable", ""), "older text");
    EXPECT_EQ(tw.Prefs().GetString("Data.unreadable.2", ""), "not json");
    EXPECT_EQ(SLS::Data().ToJson(), kFreshDocument);
}

TEST(SaveLoadSystemTest, FirstSaveSystemStaysRegistered) {
    SaveWorld w;
    engine::SceneObject& other = w.tw.Create("Second");
    auto* second = other.AddComponent<SaveLoadSystem>();
    EXPECT_EQ(SaveLoadSystem::Instance(), w.system);
    EXPECT_TRUE(second->HasData());
}

}  // namespace
