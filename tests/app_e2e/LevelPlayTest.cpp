// Proof by play: the committed replays, played headless from the boot scene with --level N
// (pointer input only), win their level or lose it the way they were made to. A replay that is
// not there yet is skipped by name, so its case turns on by itself when it lands.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app_e2e/ReplayRun.h"

namespace fs = std::filesystem;
using app_e2e::kFramesAfterReplay;
using app_e2e::ReplayRun;
using engine::Value;

namespace {

const fs::path kReplays = fs::path(BLADELINE_CONTENT_DIR) / "replays";

std::string WinningReplayName(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.win.jsonl", level);
    return name;
}

// Plays the replay from the start of `level`, after checking it holds no invokes.
void PlayLevel(ReplayRun& run, const fs::path& replay, int level) {
    const std::vector<Value> events = app_e2e::ReadJsonLines(replay);
    ASSERT_FALSE(events.empty()) << replay;
    for (const Value& e : events) ASSERT_EQ(e.Find("invoke"), nullptr) << replay << " invokes";
    run.Play(replay, app_e2e::LastFrameOf(events) + kFramesAfterReplay,
             "--ads off --level " + std::to_string(level));
}

// The trace events of the last second before the player died, as "event field=value".
std::vector<std::string> LeadUpToDeath(const ReplayRun& run) {
    const std::vector<Value> deaths = run.Events("player_death");
    std::vector<std::string> out;
    if (deaths.empty()) return out;
    const int64_t frame = deaths.front().Find("frame")->AsInt();
    for (const Value& e : run.Trace()) {
        const int64_t f = e.Find("frame")->AsInt();
        if (f < frame - 60 || f > frame) continue;
        const std::string& name = e.Find("event")->AsString();
        if (name == "death_box")
            out.push_back(name + " " + e.Find("object")->AsString());
        else if (name == "arrow" && e.Find("hit"))
            out.push_back(name + " hit=" + e.Find("hit")->AsString());
        else if (name == "enemy_attack")
            out.push_back(name);
    }
    return out;
}

bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines)
        if (line == wanted) return true;
    return false;
}

class WinningReplayTest : public testing::TestWithParam<int> {};

// Each level's winning replay wins it, from the level's start, without the player dying, in
// the time a level takes.
TEST_P(WinningReplayTest, WinsItsLevelWithoutADeath) {
    const int level = GetParam();
    const fs::path replay = kReplays / WinningReplayName(level);
    if (!fs::exists(replay)) {
        GTEST_SKIP() << "no winning replay " << replay.filename() << " yet";
    }
    ReplayRun run("win-" + std::to_string(level));
    PlayLevel(run, replay, level);
    const std::vector<Value> ends = run.Events("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].Find("win")->AsBool());
    EXPECT_TRUE(run.Events("player_death").empty());
    const std::vector<Value> results = run.Events("level_result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_GE(results[0].Find("stars")->AsInt(), 1);
    const double seconds = ends[0].Find("time")->AsDouble();
    EXPECT_GE(seconds, 20.0) << "a level lasts";
    EXPECT_LE(seconds, 90.0);
}

INSTANTIATE_TEST_SUITE_P(Levels, WinningReplayTest, testing::Range(1, 11),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

struct WayToDie {
    const char* replay;
    int level;
    const char* cause;  // an event of the second before the death
};

class LosingReplayTest : public testing::TestWithParam<WayToDie> {};

// One losing replay per way to die; each dies of what it shows.
TEST_P(LosingReplayTest, DiesOfWhatItShows) {
    const WayToDie& c = GetParam();
    const fs::path replay = kReplays / c.replay;
    if (!fs::exists(replay)) {
        GTEST_SKIP() << "no losing replay " << c.replay << " yet";
    }
    ReplayRun run(std::string("lose-") + c.replay);
    PlayLevel(run, replay, c.level);
    const std::vector<Value> ends = run.Events("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].Find("win")->AsBool());
    ASSERT_EQ(run.Events("player_death").size(), 1u);
    const std::vector<std::string> leadUp = LeadUpToDeath(run);
    EXPECT_TRUE(Contains(leadUp, c.cause)) << testing::PrintToString(leadUp);
}

INSTANTIATE_TEST_SUITE_P(WaysToDie, LosingReplayTest,
                         testing::Values(WayToDie{"lose_chaser.jsonl", 1, "enemy_attack"},
                                         WayToDie{"lose_bash.jsonl", 4, "death_box SmashFront"},
                                         WayToDie{"lose_arrow.jsonl", 3, "arrow hit=Player"},
                                         WayToDie{"lose_trap.jsonl", 6, "death_box Blade"}),
                         [](const testing::TestParamInfo<WayToDie>& info) {
                             std::string name = info.param.replay;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '_');
                             return name;
                         });

}  // namespace
