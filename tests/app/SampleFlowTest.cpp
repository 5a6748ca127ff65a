// End-to-end: the state-flow and camera-waypoint samples, driven by their replays.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Value.h"

namespace fs = std::filesystem;

namespace {

// Runs a sample with the replay of the same name and gives back its trace as one value for each
// line, in order. Lines that are not valid JSON are left out. The trace and the data folder lie
// under `dir`, so a second call with the same name replaces the trace file but keeps the saved
// data.
std::vector<engine::Value> RunSample(const std::string& name, int frames, const fs::path& dir) {
    const fs::path trace = dir / (name + ".jsonl");
    const std::string samples = std::string(BLADELINE_CONTENT_DIR) + "/samples/";
    const std::string cmd =
        "\"" BLADELINE_EXE "\" --headless --data-dir \"" + (dir / "data").string() + "\" --scene " +
        samples + name + ".json --replay " + samples + name + ".replay.jsonl --frames " +
        std::to_string(frames) + " --trace \"" + trace.string() + "\" 2>/dev/null";
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<engine::Value> events;
    std::ifstream in(trace);
    std::string line, error;
    while (std::getline(in, line)) {
        engine::Value v;
        if (engine::Value::FromJson(line, v, error)) events.push_back(v);
    }
    return events;
}

// Collects one field from the events of one kind, in trace order. Strings come back bare and other
// values as JSON text, so the number 0.8 becomes "0.8". Each record must have an "event", and each
// matching record the field asked for.
std::vector<std::string> Field(const std::vector<engine::Value>& events, const std::string& event,
                               const std::string& field) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.Find("event")->AsString() == event)
            out.push_back(e.Find(field)->IsString() ? e.Find(field)->AsString()
                                                    : e.Find(field)->ToJson());
    return out;
}

class SampleFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep the folders of tests running at the same time apart.
        dir = fs::temp_directory_path() /
              ("bladeline-samples-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SampleFlowTest, TheStateFlowTapsThroughTheStagesCollectsCoinsAndComesBackToTheStart) {
    const auto events = RunSample("game_states", 560, dir);
    // The whole list is compared, so an extra, missing or reordered state fails as well.
    EXPECT_EQ(Field(events, "state_started", "state"),
              (std::vector<std::string>{"StartNewGame", "StageDemoState", "WinState", "EndOfGame",
                                        "StartNewGame"}));
    EXPECT_EQ(Field(events, "analytics", "status"),
              (std::vector<std::string>{"start", "complete", "start"}));
    // The hold between frames 110 and 170 adds a coin for each frame of the hold after its
    // first 0.2 s: 47. The last saved document has them.
    std::string lastDocument;
    // Each later save overwrites the variable, so after the loop it holds the last one.
    for (const auto& e : events)
        if (e.Find("event")->AsString() == "prefs_set" && e.Find("key")->AsString() == "Data")
            lastDocument = e.Find("value")->AsString();
    EXPECT_NE(lastDocument.find("\"Coins\":{\"Value\":47}"), std::string::npos) << lastDocument;
}

TEST_F(SampleFlowTest, TheCameraGlidesOntoEachWaypointAndAWrongIndexIsReported) {
    const auto events = RunSample("camera_waypoints", 340, dir);
    // Positions are numbers in the trace and are compared as text; the arrivals below must name
    // the waypoints in the same order.
    EXPECT_EQ(Field(events, "camera_waypoint", "position"),
              (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Field(events, "camera_arrived", "waypoint"),
              (std::vector<std::string>{"Overview", "LeftSide", "Close"}));
    // RunSample has already checked for exit code 0, so the wrong index has to be logged without
    // ending the run.
    bool reported = false;
    for (const auto& text : Field(events, "log", "text"))
        reported |= text.find("no camera position 7") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace

// Stands outside the unnamed namespace but can still use the fixture and helpers, whose names are
// visible throughout this source file.
TEST_F(SampleFlowTest, TheEffectsSampleCutsACrateAndShakesTheCameraTheSameEachRun) {
    const auto events = RunSample("feel_effects", 100, dir);
    EXPECT_EQ(Field(events, "slice", "object"), (std::vector<std::string>{"Crate"}));
    EXPECT_EQ(Field(events, "sound", "name"), (std::vector<std::string>{"cut"}));
    EXPECT_EQ(Field(events, "shake", "strength"), (std::vector<std::string>{"0.8"}));
    // The first run's events are already in memory, so it does no harm that this run overwrites
    // the trace file.
    const auto again = RunSample("feel_effects", 100, dir);
    EXPECT_EQ(events, again) << "the same trace, frame for frame";
}
