// End to end: the enemies arena sample played by the executable with its replay. Each kind of
// enemy attacks (swing, bash windows, arrows that meet the crate) and dies; the third death
// wins the level, and the dead pieces are gone a few seconds later. Two runs give the same
// trace, byte for byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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

// Runs the sample with its replay for 420 frames; the trace's text.
std::string RunArena(const fs::path& dir, const std::string& name) {
    const fs::path trace = dir / (name + ".jsonl");
    const std::string samples = BLADELINE_CONTENT_DIR "/samples/";
    const std::string command = std::string(BLADELINE_EXE) + " --headless --frames 420" +
                                " --scene " + samples + "enemies_arena.json --replay " + samples +
                                "enemies_arena.replay.jsonl --data-dir " + (dir / "data").string() +
                                " --trace " + trace.string() + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFile(trace);
}

std::vector<engine::Value> Events(const std::string& trace) {
    std::vector<engine::Value> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        engine::Value v;
        std::string error;
        if (engine::Value::FromJson(line, v, error)) out.push_back(v);
    }
    return out;
}

}  // namespace

TEST(EnemiesArenaRun, EachKindAttacksAndDiesTheThirdDeathWinsAndThePiecesAreRemoved) {
    const fs::path dir =
        fs::temp_directory_path() / ("bladeline-arena-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string trace = RunArena(dir, "first");

    std::set<std::string> attackers, dead, arrowPhases;
    std::vector<bool> ends;
    int windowsOpened = 0, restingBodies = -1;
    for (const engine::Value& e : Events(trace)) {
        const std::string name = e.Find("event")->AsString();
        if (name == "enemy_attack") attackers.insert(e.Find("object")->AsString());
        if (name == "enemy_death") dead.insert(e.Find("object")->AsString());
        if (name == "bash_window" && e.Find("on")->AsBool()) ++windowsOpened;
        if (name == "arrow") {
            std::string phase = e.Find("phase")->AsString();
            if (const engine::Value* hit = e.Find("hit")) phase += " " + hit->AsString();
            arrowPhases.insert(phase);
        }
        if (name == "level_end") ends.push_back(e.Find("win")->AsBool());
        if (name == "physics_rest") restingBodies = static_cast<int>(e.Find("bodies")->AsInt());
    }
    const std::set<std::string> all{"Archer", "Basher", "Chaser"};
    EXPECT_EQ(attackers, all);
    EXPECT_EQ(dead, all);
    EXPECT_EQ(windowsOpened, 2) << "the basher's two windows";
    EXPECT_EQ(arrowPhases, (std::set<std::string>{"spawn", "release", "hit Crate"}));
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(restingBodies, 0) << "the pieces settled and were removed";

    EXPECT_EQ(RunArena(dir, "second"), trace) << "the same replay gives the same trace";
    fs::remove_all(dir);
}
