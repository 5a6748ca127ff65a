// End to end: the interstitial rules of config/ads.json, through the executable. Three levels
// are ended and left by invokes (each unload shows an interstitial when the rules allow; Escape
// closes it after its countdown); the rules change only which of those shows happen, and the
// default rules give the trace of a file without them.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app_e2e/ReplayRun.h"
#include "tests/support/TraceText.h"

namespace fs = std::filesystem;

namespace {

// Level ends and level changes at frames 30/40, 260/270 and 490/500; Escape 200 frames after
// each change, when the card's countdown is over.
std::string ThreeLevelChanges() {
    std::string replay;
    for (int start : {30, 260, 490}) {
        auto invoke = [](int frame, const char* operation, const char* args) {
            return R"({"frame":)" + std::to_string(frame) +
                   R"(,"invoke":{"component":"GameC","operation":")" + operation + R"(","args":[)" +
                   args + "]}}\n";
        };
        replay += invoke(start, "LevelEnd", "true") + invoke(start + 10, "LevelChange", "");
        const std::string close = std::to_string(start + 210);
        replay += R"({"frame":)" + close + R"(,"key":"escape","state":"down"})" + "\n";
        replay += R"({"frame":)" + close + R"(,"key":"escape","state":"up"})" + "\n";
    }
    return replay;
}

class AdPacingRunTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bladeline-pacing-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(BLADELINE_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
        std::ofstream(dir / "replay.jsonl") << ThreeLevelChanges();
        original = test_support::ReadTextFile(dir / "content" / "config" / "ads.json");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The ads.json of the run: the shipped one with its "interstitial" object replaced (or,
    // with "", removed).
    void SetRules(const std::string& rules) {
        const size_t begin = original.find("  \"interstitial\"");
        const size_t end = original.find("},", begin) + 3;
        ASSERT_NE(begin, std::string::npos);
        std::string text = original;
        text.replace(begin, end - begin,
                     rules.empty() ? "" : "  \"interstitial\": " + rules + ",\n");
        std::ofstream(dir / "content" / "config" / "ads.json") << text;
    }
    // The trace of a headless run of 720 frames from a fresh data folder.
    std::string Run() {
        fs::remove_all(dir / "data");
        const std::string cmd = "\"" BLADELINE_EXE "\" --headless --frames 720 --content \"" +
                                (dir / "content").string() + "\" --data-dir \"" +
                                (dir / "data").string() + "\" --trace \"" +
                                (dir / "trace.jsonl").string() + "\" --replay \"" +
                                (dir / "replay.jsonl").string() + "\" >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return test_support::ReadTextFile(dir / "trace.jsonl");
    }
    static int Count(const std::string& trace, const std::string& needle) {
        int n = 0;
        for (size_t at = trace.find(needle); at != std::string::npos;
             at = trace.find(needle, at + 1))
            ++n;
        return n;
    }

    fs::path dir;
    std::string original;
};

TEST_F(AdPacingRunTest, DefaultRulesAreTheBehaviourWithoutRulesAndEachRuleHoldsShowsBack) {
    const std::string shipped = Run();
    EXPECT_EQ(Count(shipped, R"("call":"show_interstitial")"), 3) << "one at each level change";
    SetRules("");
    EXPECT_EQ(Run(), shipped) << "the shipped defaults are the game without rules, byte for byte";

    const struct {
        const char* rules;
        int shows;
    } cases[] = {
        {R"({"everyLevels": 2})", 2},      // after levels 1 and 3
        {R"({"skipFirstLevels": 2})", 2},  // not after level 1
        {R"({"minSeconds": 100})", 1},     // the first only
        {R"({"everyLevels": 1, "skipFirstLevels": 0, "minSeconds": 0})", 3},
    };
    for (const auto& c : cases) {
        SetRules(c.rules);
        const std::string trace = Run();
        EXPECT_EQ(Count(trace, R"("call":"show_interstitial")"), c.shows) << c.rules;
        EXPECT_EQ(Count(trace, R"("name":"interstitial_ad_opened")"), c.shows) << c.rules;
    }
}

}  // namespace
