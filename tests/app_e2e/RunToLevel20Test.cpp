// From the first tap to level 20 in one process: the winning replays chained
// (content/replays/run_to_level20.jsonl, written by tools/levels/chain.py), played headless with
// the test ad network from a fresh start. Between levels the player presses the win screen's
// Next where the boot scene lays it out on the 540 x 960 headless screen, and closes each
// interstitial by its close button. The run is skipped, naming what is missing, until the
// winning replays and the chained run are there.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/TestAdCard.h"
#include "tests/app_e2e/CanvasLayout.h"
#include "tests/app_e2e/ReplayRun.h"
#include "tests/support/TraceText.h"

namespace fs = std::filesystem;
using app_e2e::kFramesAfterReplay;
using app_e2e::ReplayRun;
using engine::Value;

namespace {

const fs::path kContent = BLADELINE_CONTENT_DIR;
constexpr double kScreenWidth = 540, kScreenHeight = 960;
constexpr int kLastLevel = 20;

std::string MissingReplays() {
    std::string missing;
    for (int level = 1; level <= 10; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.win.jsonl", level);
        if (!fs::exists(kContent / "replays" / name)) missing += std::string(" ") + name;
    }
    if (!fs::exists(kContent / "replays" / "run_to_level20.jsonl"))
        missing += " run_to_level20.jsonl";
    return missing;
}

app_e2e::ScreenRect NextButton() {
    const Value boot = [] {
        Value v;
        std::string error;
        EXPECT_TRUE(Value::FromJson(test_support::ReadTextFile(kContent / "scenes" / "boot.json"),
                                    v, error))
            << error;
        return v;
    }();
    app_e2e::ScreenRect rect;
    EXPECT_TRUE(
        app_e2e::FindScreenRect(boot, "Canvas/WinScreen/Next", kScreenWidth, kScreenHeight, rect));
    return rect;
}

// The first pointer press of the replay after `frame`; nullptr when there is none.
const Value* FirstPressAfter(const std::vector<Value>& replay, int64_t frame) {
    for (const Value& e : replay) {
        const Value* pointer = e.Find("pointer");
        if (pointer && pointer->AsString() == "down" && e.Find("frame")->AsInt() > frame) return &e;
    }
    return nullptr;
}

bool Inside(const Value& press, const app_e2e::ScreenRect& rect) {
    return rect.Contains(press.Find("x")->AsDouble(), press.Find("y")->AsDouble());
}

std::vector<std::string> AdEvents(const ReplayRun& run, const std::string& name) {
    std::vector<std::string> out;
    for (const Value& e : run.Events("ad_event"))
        if (e.Find("name")->AsString() == name) out.push_back(e.Find("frame")->ToJson());
    return out;
}

TEST(RunToLevel20Test, TheChainedWinningReplaysReachLevel20ByTapsAlone) {
    if (const std::string missing = MissingReplays(); !missing.empty()) {
        GTEST_SKIP() << "not there yet:" << missing;
    }
    const fs::path chained = kContent / "replays" / "run_to_level20.jsonl";
    const std::vector<Value> replay = app_e2e::ReadJsonLines(chained);
    for (const Value& e : replay) {
        ASSERT_EQ(e.Find("invoke"), nullptr) << "the run is played by input alone";
        const Value* key = e.Find("key");
        if (key) {
            EXPECT_NE(key->AsString(), "escape") << "interstitials are closed by their button";
        }
    }

    ReplayRun run("run-to-20");
    ASSERT_TRUE(run.Play(chained, app_e2e::LastFrameOf(replay) + kFramesAfterReplay, ""));

    const std::vector<Value> ends = run.Events("level_end");
    ASSERT_EQ(ends.size(), static_cast<size_t>(kLastLevel - 1));
    for (const Value& end : ends) EXPECT_TRUE(end.Find("win")->AsBool()) << end.ToJson();
    EXPECT_TRUE(run.Events("player_death").empty());
    std::vector<int64_t> levels, expected;
    for (const Value& e : run.Events("level_start")) levels.push_back(e.Find("level")->AsInt());
    for (int level = 1; level <= kLastLevel; ++level) expected.push_back(level);
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(run.StoredLevel(), kLastLevel);

    // Each level is left by a press on the win screen's Next, where the screen shows it.
    const app_e2e::ScreenRect next = NextButton();
    for (const Value& end : ends) {
        const Value* press = FirstPressAfter(replay, end.Find("frame")->AsInt());
        ASSERT_NE(press, nullptr) << "nothing pressed after " << end.ToJson();
        EXPECT_TRUE(Inside(*press, next)) << press->ToJson() << " misses Next";
    }
    // Every interstitial that opened was closed, by a press on its close button.
    const std::vector<std::string> opened = AdEvents(run, "interstitial_ad_opened");
    EXPECT_EQ(AdEvents(run, "interstitial_ad_closed").size(), opened.size());
    const engine::PixelRect button = engine::TestAdCard().CloseButton();
    const app_e2e::ScreenRect close{button.x, button.y, button.width, button.height};
    for (const std::string& frame : opened) {
        const Value* press = FirstPressAfter(replay, std::stoll(frame));
        ASSERT_NE(press, nullptr) << "the interstitial of frame " << frame << " stays up";
        EXPECT_TRUE(Inside(*press, close)) << press->ToJson() << " misses the close button";
    }
}

// The Next button is where the layout above says: a tap at its centre goes on to level 2, a tap
// just below its lower edge does nothing.
TEST(RunToLevel20Test, NextIsPressedWhereTheBootSceneLaysItOut) {
    const app_e2e::ScreenRect next = NextButton();
    auto tap = [](int frame, double x, double y) {
        std::string out;
        for (const char* phase : {"down", "up"})
            out += R"({"frame":)" + std::to_string(frame++) + R"(,"pointer":")" + phase +
                   R"(","x":)" + std::to_string(static_cast<int>(x)) + R"(,"y":)" +
                   std::to_string(static_cast<int>(y)) + "}\n";
        return out;
    };
    for (const bool onIt : {true, false}) {
        SCOPED_TRACE(onIt ? "on Next" : "below Next");
        const double y = onIt ? next.CentreY() : next.y + next.height + 3;
        ReplayRun run(onIt ? "next-on" : "next-below");
        const fs::path replay =
            fs::temp_directory_path() / ("bladeline-next-" + std::to_string(onIt) + ".jsonl");
        std::ofstream(replay)
            << R"({"frame":30,"invoke":{"component":"GameC","operation":"LevelEnd","args":[true]}})"
            << "\n"
            << tap(60, next.CentreX(), y);
        ASSERT_TRUE(run.Play(replay, 90, "--ads off"));
        fs::remove(replay);
        EXPECT_EQ(run.Events("level_start").size(), onIt ? 2u : 1u);
    }
}

}  // namespace
