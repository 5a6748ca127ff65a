// End to end: the props course sample played by the executable with its replay. The sword cuts
// a crate on the worker, the turning blade kills the enemy beside it, the platform at the
// cliff's edge drops with the player, the sword sets off the barrel among three enemies, and
// the end gate wins the level. Two runs give the same trace, byte for byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "tests/support/TraceText.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadTextFile;

std::string RunCourse(const fs::path& dir, const std::string& name) {
    const fs::path trace = dir / (name + ".jsonl");
    const std::string samples = BLADELINE_CONTENT_DIR "/samples/";
    const std::string command = std::string(BLADELINE_EXE) + " --headless --scene " + samples +
                                "props_course.json --replay " + samples +
                                "props_course.replay.jsonl --data-dir " + (dir / "data").string() +
                                " --trace " + trace.string() + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadTextFile(trace);
}

std::string Field(const engine::Value& event, const char* field) {
    const engine::Value* v = event.Find(field);
    return v ? (v->IsString() ? v->AsString() : v->ToJson()) : "";
}

int64_t FrameOf(const engine::Value& event) {
    return event.Find("frame")->AsInt();
}

}  // namespace

TEST(PropsCourseRun, CutsBladeKillPlatformDropBarrelBlastAndTheGate) {
    const fs::path dir =
        fs::temp_directory_path() / ("bladeline-props-course-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string trace = RunCourse(dir, "first");

    const auto cuts = test_support::TraceEvents(trace, "cut");
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(Field(cuts[0], "object"), "Crate");
    EXPECT_EQ(Field(cuts[0], "async"), "true");
    ASSERT_EQ(test_support::TraceEvents(trace, "slice").size(), 1u);
    EXPECT_GT(FrameOf(test_support::TraceEvents(trace, "slice")[0]), FrameOf(cuts[0]));

    const auto blade = test_support::TraceEvents(trace, "death_box");
    ASSERT_EQ(blade.size(), 1u);
    EXPECT_EQ(Field(blade[0], "object"), "Blade");
    EXPECT_EQ(Field(blade[0], "victim"), "ChaserD");

    const auto drops = test_support::TraceEvents(trace, "gravity_switch");
    ASSERT_FALSE(drops.empty());
    EXPECT_EQ(Field(drops[0], "object"), "PlatformFall");

    const auto blasts = test_support::TraceEvents(trace, "explosion");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_GT(FrameOf(blasts[0]), FrameOf(drops[0]));
    std::vector<std::string> killed;
    for (const auto& death : test_support::TraceEvents(trace, "enemy_death"))
        if (FrameOf(death) == FrameOf(blasts[0])) killed.push_back(Field(death, "object"));
    EXPECT_EQ(killed, (std::vector<std::string>{"ChaserA", "ChaserB", "ChaserC"}));
    int heavy = 0;
    for (const auto& pulse : test_support::TraceEvents(trace, "haptic"))
        heavy += Field(pulse, "pattern") == "heavy";
    EXPECT_EQ(heavy, 1);

    const auto ends = test_support::TraceEvents(trace, "level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Field(ends[0], "win"), "true");
    EXPECT_GT(FrameOf(ends[0]), FrameOf(blasts[0]));

    EXPECT_EQ(RunCourse(dir, "second"), trace);
    fs::remove_all(dir);
}
