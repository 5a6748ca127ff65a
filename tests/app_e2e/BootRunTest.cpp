// End to end: the bladeline executable runs the boot scene headless (1/60 s frames, a fresh data
// folder unless said), driven by replays that invoke the screens' operations; read through its
// trace and its data folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "tests/app_e2e/ReplayRun.h"
#include "tests/save/FreshDocument.h"
#include "tests/support/TraceText.h"

namespace fs = std::filesystem;
using engine::Value;

namespace {

// A text that does not parse is recorded as a test failure with the parser's message, but the
// caller goes on with whatever the value holds.
Value ParseJson(const std::string& text) {
    Value v;
    std::string error;
    EXPECT_TRUE(Value::FromJson(text, v, error)) << error;
    return v;
}

// One invoke line of a replay.
std::string Invoke(int frame, const std::string& component, const std::string& operation,
                   const std::string& args = "") {
    // `args` is pasted unquoted between the brackets, so it must be JSON already: `true` gives
    // "args":[true] and the default gives []. The closing newline lets calls be joined into one
    // replay.
    return R"({"frame":)" + std::to_string(frame) + R"(,"invoke":{"component":")" + component +
           R"(","operation":")" + operation + R"(","args":[)" + args + "]}}\n";
}

// Run fills `trace`; Events, and DataWriteFrames and Indices through it, only filter that copy, so
// they are called after Run. Prefs reads the disk afresh at each call.
class BootRunTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests apart when several run at once.
        dir = fs::temp_directory_path() /
              ("bladeline-boot-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The data folder exists before Run so that a test can put a prefs.json there for the
        // executable to find.
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs headless for `frames` frames with the replay text (if any); the trace is kept.
    void Run(int frames, const std::string& replay = "", const std::string& extra = "") {
        std::string args = "--headless --frames " + std::to_string(frames) + " --data-dir \"" +
                           (dir / "data").string() + "\" --trace \"" +
                           (dir / "trace.jsonl").string() + "\" " + extra;
        if (!replay.empty()) {
            // The temporary stream closes at the end of this statement, so the replay is complete
            // on disk before the executable starts.
            std::ofstream(dir / "replay.jsonl") << replay;
            args += " --replay \"" + (dir / "replay.jsonl").string() + "\"";
        }
        const std::string cmd = "\"" BLADELINE_EXE "\" " + args + " >/dev/null 2>\"" +
                                (dir / "err.txt").string() + "\"";
        const int status = std::system(cmd.c_str());
        // The exit code means something only after a normal exit, hence the order of the two
        // checks. A failed ASSERT leaves Run alone, not the calling test, which then goes on with
        // the `trace` it had before.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << test_support::ReadTextFile(dir / "err.txt");
        // A second Run in one test replaces the events of the first instead of adding to them.
        trace.clear();
        std::istringstream lines(test_support::ReadTextFile(dir / "trace.jsonl"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) trace.push_back(ParseJson(line));
    }

    std::vector<Value> Events(const std::string& name) const {
        std::vector<Value> out;
        for (const Value& e : trace)
            if (e.Find("event")->AsString() == name) out.push_back(e);
        return out;
    }
    // Frames at which the save document was written.
    std::vector<int64_t> DataWriteFrames() const {
        // There is one entry per write, not per frame, so two writes in frame 30 give {30, 30}.
        std::vector<int64_t> out;
        for (const Value& e : Events("prefs_set"))
            if (e.Find("key")->AsString() == "Data") out.push_back(e.Find("frame")->AsInt());
        return out;
    }
    Value Prefs() const {
        return ParseJson(test_support::ReadTextFile(dir / "data" / "prefs.json"));
    }
    std::vector<int64_t> Indices(const std::string& event) const {
        std::vector<int64_t> out;
        for (const Value& e : Events(event)) out.push_back(e.Find("index")->AsInt());
        return out;
    }

    fs::path dir;
    std::vector<Value> trace;
};

TEST_F(BootRunTest, ATwoSecondRunStartsLevelOneInOrderAndWritesNoSave) {
    Run(120);
    std::vector<std::string> order;
    // The chosen events become one list of strings in trace order, so a single comparison checks
    // their order, their values and that none occurs twice.
    for (const Value& e : trace) {
        const std::string& name = e.Find("event")->AsString();
        if (name == "scene_loaded") order.push_back("scene_loaded " + e.Find("index")->ToJson());
        if (name == "init_complete") order.push_back(name);
        if (name == "level_start") order.push_back("level_start " + e.Find("level")->ToJson());
        if (name == "analytics")
            order.push_back("analytics " + e.Find("status")->AsString() + " " +
                            e.Find("parts")->ToJson());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"scene_loaded 0", "init_complete",
                                               "analytics start [\"Game\",\"Level_1\"]",
                                               "level_start 1", "scene_loaded 1"}));
    EXPECT_TRUE(DataWriteFrames().empty());
    const fs::path prefs = dir / "data" / "prefs.json";
    // Prefs is reached only when the file exists; a prefs file with other keys but no "Data"
    // passes too.
    EXPECT_TRUE(!fs::exists(prefs) || Prefs().Find("Data") == nullptr);
}

TEST_F(BootRunTest, AStoredLevelFiveIsRewrittenAsTheFreshDocument) {
    std::string doc = kFreshDocument;
    // 19 is the length of the searched text, so exactly that field is swapped. The text must occur
    // in the fresh document: otherwise find gives npos and replace throws.
    doc.replace(doc.find(R"("Level":{"Value":1})"), 19, R"("Level":{"Value":5})");
    std::ofstream(dir / "data" / "prefs.json") << Value::MakeObject({{"Data", doc}}).ToJson();
    Run(5);
    EXPECT_EQ(Prefs().Find("Data")->AsString(), kFreshDocument);
    // One write, in the very first frame, shows that the stored document is replaced during boot
    // and not by a later save.
    EXPECT_EQ(DataWriteFrames(), std::vector<int64_t>{0});
    EXPECT_EQ(Indices("scene_loaded"), (std::vector<int64_t>{0, 1}));
}

TEST_F(BootRunTest, LevelFlagStartsTheRunThereAndStoresIt) {
    Run(5, "", "--level 13");
    std::vector<int64_t> levels;
    for (const Value& e : Events("level_start")) levels.push_back(e.Find("level")->AsInt());
    EXPECT_EQ(levels, std::vector<int64_t>{13});
    // Scenes repeat every ten levels, so level 13 plays scene 3; the leading 0 is the boot scene.
    EXPECT_EQ(Indices("scene_loaded"), (std::vector<int64_t>{0, 3}));
    // "Data" is a string that itself holds JSON, so it is parsed a second time before its fields
    // can be read.
    const Value data = ParseJson(Prefs().Find("Data")->AsString());
    EXPECT_EQ(data.Find("Game")->Find("Level")->Find("Value")->AsInt(), 13);
}

TEST_F(BootRunTest, TwoSoundTogglesWriteAtOnceAndWhenTheSaveWindowCloses) {
    Run(120, Invoke(10, "SettingsUI", "OnSoundClick") + Invoke(28, "SettingsUI", "OnSoundClick"));
    // The first toggle is written in its own frame. The second, 18 frames later, falls inside the
    // save window and waits for its end, 60 frames after the first write: 10 + 60 = 70.
    EXPECT_EQ(DataWriteFrames(), (std::vector<int64_t>{10, 70}));
    EXPECT_EQ(Prefs().Find("Data")->AsString(), kFreshDocument) << "sound is on again";
}

TEST_F(BootRunTest, LevelChangeCyclesFromSceneTenBackToSceneOne) {
    std::string replay;
    // One change per frame, at frames 10 to 19, takes the game from level 1 to level 11.
    for (int i = 0; i < 10; ++i) replay += Invoke(10 + i, "GameC", "LevelChange");
    Run(30, replay);
    std::vector<int64_t> levels;
    for (const Value& e : Events("level_start")) levels.push_back(e.Find("level")->AsInt());
    EXPECT_EQ(levels, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const std::vector<int64_t> loads = Indices("scene_loaded");
    // The boot scene and eleven levels make twelve loads. With boot at position 0, loads[n]
    // belongs to level n; the ASSERT keeps the indexing below in range.
    ASSERT_EQ(loads.size(), 12u);
    EXPECT_EQ(loads[10], 10) << "level 10";
    EXPECT_EQ(loads[11], 1) << "level 11";
    const std::vector<int64_t> unloads = Indices("scene_unloaded");
    // The unloads run one position behind the loads, since boot has no entry before scene 1:
    // positions 8 and 9 are scenes 9 and 10, the two around the wrap.
    EXPECT_EQ(std::vector<int64_t>(unloads.begin() + 8, unloads.begin() + 10),
              (std::vector<int64_t>{9, 10}));
}

TEST_F(BootRunTest, RestartAtLevelSevenReloadsSceneSevenAndWritesNothing) {
    std::string replay;
    // Six changes lead from level 1 to level 7, the last at frame 15. The restart at 200 comes
    // long after any save those changes put off, so a write from frame 200 on would be the
    // restart's own.
    for (int i = 0; i < 6; ++i) replay += Invoke(10 + i, "GameC", "LevelChange");
    replay += Invoke(200, "LevelUI", "Restart");
    Run(300, replay);
    std::vector<std::string> around;
    for (const Value& e : trace) {
        const std::string& name = e.Find("event")->AsString();
        // level_start carries its number in "level" and the scene events in "index", so the field
        // is picked by event name.
        if (e.Find("frame")->AsInt() == 200 &&
            (name == "scene_loaded" || name == "scene_unloaded" || name == "level_start"))
            around.push_back(name + " " +
                             (name == "level_start" ? e.Find("level") : e.Find("index"))->ToJson());
    }
    // The order within the frame counts: the level is announced before its scene is unloaded and
    // loaded again.
    EXPECT_EQ(around,
              (std::vector<std::string>{"level_start 7", "scene_unloaded 7", "scene_loaded 7"}));
    for (int64_t frame : DataWriteFrames()) EXPECT_LT(frame, 200);
    const Value data = ParseJson(Prefs().Find("Data")->AsString());
    EXPECT_EQ(data.Find("Game")->Find("Level")->Find("Value")->AsInt(), 7);
}

TEST_F(BootRunTest, WinningShowsTheWinScreenAndRecordsTheLevelTheCoinsAndTheTutorial) {
    Run(60, Invoke(30, "GameC", "LevelEnd", "true"));
    // Only events of the frame of the invoke are kept, so a reaction that came a frame late would
    // fail the counts below.
    auto atFrame30 = [&](const std::string& name) {
        std::vector<Value> out;
        for (const Value& e : Events(name))
            if (e.Find("frame")->AsInt() == 30) out.push_back(e);
        return out;
    };
    const auto shown = atFrame30("form_shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Find("type")->AsString(), "WinUI");
    ASSERT_EQ(atFrame30("haptic").size(), 1u);
    EXPECT_EQ(atFrame30("haptic")[0].Find("pattern")->AsString(), "success");
    const auto reports = atFrame30("analytics");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Find("status")->AsString(), "complete");
    EXPECT_EQ(reports[0].Find("parts")->ToJson(), R"(["Game","Level_1"])");
    // This number is a prefs key of its own, beside "Data" and not inside the save document.
    EXPECT_EQ(Prefs().Find("AH_GA_Level")->AsInt(), 2);
    // Unlike the second sound toggle, neither write waits for the save window to close.
    EXPECT_EQ(DataWriteFrames(), (std::vector<int64_t>{30, 30}))
        << "the coins, then the pass, both saved at once";
    const Value data = ParseJson(Prefs().Find("Data")->AsString());
    EXPECT_EQ(data.Find("TutorialData")->Find("Passed")->Find("Value")->ToJson(), "[0]");
    EXPECT_EQ(data.Find("Game")->Find("Coins")->Find("Value")->AsInt(), 5)
        << "a win without a kill: the five coins of the win";
    const auto results = atFrame30("level_result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Find("stars")->AsInt(), 1) << "every enemy of level 1 still alive";
}

TEST_F(BootRunTest, AHeadlessScreenshotOfLevelOneIsWritten) {
    Run(120, "", "--screenshot \"" + (dir / "level1.png").string() + "\"");
    const std::string png = test_support::ReadTextFile(dir / "level1.png");
    // The size floor rules out an empty or cut-off image, and must be an ASSERT because substr
    // throws when the text is shorter than its start position.
    ASSERT_GT(png.size(), 10000u);
    // A PNG file starts with one non-text byte followed by these three letters, hence the offset
    // of 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
