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

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string RunCourse(const fs::path& dir, const std::string& name) {
    const fs::path trace = dir / (name + ".jsonl");
    const std::string samples = BLADELINE_CONTENT_DIR "/samples/";
    const std::string command = std::string(BLADELINE_EXE) + " --headless --scene " + samples +
                                "props_course.json --replay " + samples +
                                "props_course.replay.jsonl --data-dir " + (dir / "data").string() +
                                " --trace " + trace.string() + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFile(trace);
}

// The events of the trace with that name, parsed.
std::vector<engine::Value> Events(const std::string& trace, const std::string& name) {
    std::vector<engine::Value> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        engine::Value v;
        std::string error;
        if (engine::Value::FromJson(line, v, error) && v.Find("event")->AsString() == name)
            out.push_back(v);
    }
    return out;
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

    const auto cuts = Events(trace, "cut");
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(Field(cuts[0], "object"), "Crate");
    EXPECT_EQ(Field(cuts[0], "async"), "true");
    ASSERT_EQ(Events(trace, "slice").size(), 1u);
    EXPECT_GT(FrameOf(Events(trace, "slice")[0]), FrameOf(cuts[0]));

    const auto blade = Events(trace, "death_box");
    ASSERT_EQ(blade.size(), 1u);
    EXPECT_EQ(Field(blade[0], "object"), "Blade");
    EXPECT_EQ(Field(blade[0], "victim"), "ChaserD");

    const auto drops = Events(trace, "gravity_switch");
    ASSERT_FALSE(drops.empty());
    EXPECT_EQ(Field(drops[0], "object"), "PlatformFall");

    const auto blasts = Events(trace, "explosion");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_GT(FrameOf(blasts[0]), FrameOf(drops[0]));
    std::vector<std::string> killed;
    for (const auto& death : Events(trace, "enemy_death"))
        if (FrameOf(death) == FrameOf(blasts[0])) killed.push_back(Field(death, "object"));
    EXPECT_EQ(killed, (std::vector<std::string>{"ChaserA", "ChaserB", "ChaserC"}));
    int heavy = 0;
    for (const auto& pulse : Events(trace, "haptic")) heavy += Field(pulse, "pattern") == "heavy";
    EXPECT_EQ(heavy, 1);

    const auto ends = Events(trace, "level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Field(ends[0], "win"), "true");
    EXPECT_GT(FrameOf(ends[0]), FrameOf(blasts[0]));

    EXPECT_EQ(RunCourse(dir, "second"), trace);
    fs::remove_all(dir);
}
