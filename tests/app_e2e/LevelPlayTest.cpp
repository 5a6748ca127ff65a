// Proof by play: the committed replays, played headless from the boot scene with --level N
// (pointer input only), win their level or lose it the way they were made to.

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

namespace fs = std::filesystem;
using engine::Value;

namespace {

const fs::path kReplays = fs::path(BLADELINE_CONTENT_DIR) / "replays";

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<Value> ReadJsonLines(const fs::path& p) {
    std::vector<Value> out;
    std::istringstream lines(ReadFile(p));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        Value v;
        std::string error;
        EXPECT_TRUE(Value::FromJson(line, v, error)) << p << ": " << error;
        out.push_back(v);
    }
    return out;
}

class LevelPlayTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("bladeline-play-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays the replay headless to its end (and a second more); the trace is read back.
    void Play(const fs::path& replay, const std::string& extra) {
        const std::vector<Value> events = ReadJsonLines(replay);
        ASSERT_FALSE(events.empty()) << replay;
        for (const Value& e : events)
            ASSERT_EQ(e.Find("invoke"), nullptr) << replay << " holds an invoke";
        const int64_t frames = events.back().Find("frame")->AsInt() + 60;
        const std::string cmd = "\"" BLADELINE_EXE "\" --headless --frames " +
                                std::to_string(frames) + " --replay \"" + replay.string() +
                                "\" --data-dir \"" + (dir / "data").string() + "\" --trace \"" +
                                (dir / "trace.jsonl").string() + "\" " + extra +
                                " >/dev/null 2>\"" + (dir / "err.txt").string() + "\"";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir / "err.txt");
        trace = ReadJsonLines(dir / "trace.jsonl");
    }
    std::vector<Value> Events(const std::string& name) const {
        std::vector<Value> out;
        for (const Value& e : trace)
            if (e.Find("event")->AsString() == name) out.push_back(e);
        return out;
    }
    // The trace events of the last second before the player died, as "event field=value".
    std::vector<std::string> LeadUpToDeath() const {
        const std::vector<Value> deaths = Events("player_death");
        std::vector<std::string> out;
        if (deaths.empty()) return out;
        const int64_t frame = deaths.front().Find("frame")->AsInt();
        for (const Value& e : trace) {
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
    int StoredLevel() const {
        Value doc, data;
        std::string error;
        EXPECT_TRUE(Value::FromJson(ReadFile(dir / "data" / "prefs.json"), doc, error)) << error;
        EXPECT_TRUE(Value::FromJson(doc.Find("Data")->AsString(), data, error)) << error;
        return static_cast<int>(data.Find("Game")->Find("Level")->Find("Value")->AsInt());
    }

    fs::path dir;
    std::vector<Value> trace;
};

bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines)
        if (line == wanted) return true;
    return false;
}

// Each level's winning replay wins it, from the level's start, without the player dying.
TEST_F(LevelPlayTest, EachLevelsWinningReplayWinsIt) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.win.jsonl", level);
        if (!fs::exists(kReplays / name)) {
            ADD_FAILURE() << "no winning replay " << name;
            continue;
        }
        Play(kReplays / name, "--ads off --level " + std::to_string(level));
        const std::vector<Value> ends = Events("level_end");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_TRUE(ends[0].Find("win")->AsBool());
        EXPECT_TRUE(Events("player_death").empty());
        const std::vector<Value> results = Events("level_result");
        ASSERT_EQ(results.size(), 1u);
        EXPECT_GE(results[0].Find("stars")->AsInt(), 1);
        const double seconds = ends[0].Find("time")->AsDouble();
        EXPECT_GE(seconds, 20.0) << "a level lasts";
        EXPECT_LE(seconds, 90.0);
    }
}

// One losing replay per way to die; each dies of what it shows.
TEST_F(LevelPlayTest, EachWayToDieEndsTheLevelWithALossByIt) {
    struct Case {
        const char* replay;
        int level;
        const char* cause;  // an event of the second before the death
    } cases[] = {
        {"lose_chaser.jsonl", 1, "enemy_attack"},
        {"lose_bash.jsonl", 4, "death_box SmashFront"},
        {"lose_arrow.jsonl", 3, "arrow hit=Player"},
        {"lose_trap.jsonl", 6, "death_box Blade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replay);
        Play(kReplays / c.replay, "--ads off --level " + std::to_string(c.level));
        const std::vector<Value> ends = Events("level_end");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_FALSE(ends[0].Find("win")->AsBool());
        ASSERT_EQ(Events("player_death").size(), 1u);
        const std::vector<std::string> leadUp = LeadUpToDeath();
        EXPECT_TRUE(Contains(leadUp, c.cause)) << testing::PrintToString(leadUp);
    }
}

}  // namespace
