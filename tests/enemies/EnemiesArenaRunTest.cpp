// End to end: the enemies arena sample played by the executable with its replay, keys only.
// Each kind of enemy attacks first (a swing, bash windows, arrows that meet the crate) and then
// dies by play: the sword cuts the chaser and the archer, the power attack of a pickup strikes
// the basher. The third death wins the level, and the dead pieces are gone a few seconds later.
// Two runs give the same trace, byte for byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "tests/support/TraceText.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadTextFile;

// Runs the sample with its replay for 780 frames; the trace's text.
std::string RunArena(const fs::path& dir, const std::string& name) {
    const fs::path trace = dir / (name + ".jsonl");
    const std::string samples = BLADELINE_CONTENT_DIR "/samples/";
    const std::string command = std::string(BLADELINE_EXE) + " --headless --frames 780" +
                                " --scene " + samples + "enemies_arena.json --replay " + samples +
                                "enemies_arena.replay.jsonl --data-dir " + (dir / "data").string() +
                                " --trace " + trace.string() + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadTextFile(trace);
}

}  // namespace

TEST(EnemiesArenaRun, EachKindAttacksThenDiesByPlayTheThirdDeathWinsAndThePiecesAreRemoved) {
    const std::string samples = BLADELINE_CONTENT_DIR "/samples/";
    ASSERT_EQ(ReadTextFile(samples + "enemies_arena.replay.jsonl").find("invoke"),
              std::string::npos)
        << "the replay holds input only";
    const fs::path dir =
        fs::temp_directory_path() / ("bladeline-arena-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string trace = RunArena(dir, "first");

    std::map<std::string, int64_t> firstAttack, death;
    std::map<std::string, std::string> killedBy;
    std::set<std::string> arrowPhases;
    std::vector<bool> ends;
    int64_t strikeFrame = -1;
    int windowsOpened = 0, restingBodies = -1, playerDeaths = 0;
    for (const engine::Value& e : test_support::TraceEvents(trace)) {
        const std::string name = e.Find("event")->AsString();
        const int64_t frame = e.Find("frame")->AsInt();
        if (name == "enemy_attack") firstAttack.emplace(e.Find("object")->AsString(), frame);
        if (name == "slice_alt") killedBy[e.Find("object")->AsString()] = "sword";
        if (name == "power_attack" && e.Find("phase")->AsString() == "strike") strikeFrame = frame;
        if (name == "enemy_death") {
            const std::string enemy = e.Find("object")->AsString();
            death[enemy] = frame;
            if (!killedBy.count(enemy)) killedBy[enemy] = "strike";
        }
        if (name == "bash_window" && e.Find("on")->AsBool()) ++windowsOpened;
        if (name == "arrow") {
            std::string phase = e.Find("phase")->AsString();
            if (const engine::Value* hit = e.Find("hit")) phase += " " + hit->AsString();
            arrowPhases.insert(phase);
        }
        if (name == "player_death") ++playerDeaths;
        if (name == "level_end") ends.push_back(e.Find("win")->AsBool());
        if (name == "physics_rest") restingBodies = static_cast<int>(e.Find("bodies")->AsInt());
    }
    for (const char* enemy : {"Archer", "Basher", "Chaser"}) {
        SCOPED_TRACE(enemy);
        ASSERT_TRUE(firstAttack.count(enemy) && death.count(enemy));
        EXPECT_LT(firstAttack[enemy], death[enemy]) << "attacks before it dies";
    }
    EXPECT_EQ(killedBy, (std::map<std::string, std::string>{
                            {"Archer", "sword"}, {"Basher", "strike"}, {"Chaser", "sword"}}));
    EXPECT_EQ(strikeFrame, death["Basher"]) << "the power attack's strike kills the basher";
    EXPECT_GE(windowsOpened, 2) << "the basher's windows open before it dies";
    EXPECT_EQ(arrowPhases, (std::set<std::string>{"spawn", "release", "hit Crate"}));
    EXPECT_EQ(playerDeaths, 0);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(restingBodies, 0) << "the pieces settled and were removed";

    EXPECT_EQ(RunArena(dir, "second"), trace) << "the same replay gives the same trace";
    fs::remove_all(dir);
}
