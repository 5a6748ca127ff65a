// End to end: the bladeline executable plays the player sandbox headless with its replay; the
// trace shows the loop, both pickups, the power attack's kills into a spin attack, and the death
// in the spike pit, the same on every run.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Value.h"
#include "tests/support/TraceText.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadTextFile;

// Runs the sandbox and returns its trace text.
std::string RunSandbox(const fs::path& dir) {
    const std::string content = BLADELINE_CONTENT_DIR;
    const std::string cmd = "\"" BLADELINE_EXE "\" --headless --frames 760 --data-dir \"" +
                            (dir / "data").string() + "\" --trace \"" +
                            (dir / "trace.jsonl").string() + "\" --scene \"" + content +
                            "/samples/player_sandbox.json\" --replay \"" + content +
                            "/samples/player_sandbox.replay.jsonl\" >/dev/null 2>\"" +
                            (dir / "err.txt").string() + "\"";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadTextFile(dir / "err.txt");
    return ReadTextFile(dir / "trace.jsonl");
}

}  // namespace

TEST(PlayerSandboxRunTest, TheReplayRunsTheLoopTakesBothPickupsAndDiesInThePit) {
    const fs::path dir =
        fs::temp_directory_path() / ("bladeline-sandbox-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string first = RunSandbox(dir);
    EXPECT_EQ(RunSandbox(dir), first) << "byte-identical traces";
    fs::remove_all(dir);

    std::vector<std::string> moments;
    std::vector<glm::vec3> path;
    for (const engine::Value& e : test_support::TraceEvents(first)) {
        const std::string& name = e.Find("event")->AsString();
        if (name == "player_state") {
            const auto& p = e.Find("position")->AsArray();
            path.emplace_back(p[0].AsDouble(), p[1].AsDouble(), p[2].AsDouble());
        } else if (name == "powerup") {
            moments.push_back("powerup:" + e.Find("type")->AsString());
        } else if (name == "power_attack") {
            moments.push_back("power_attack:" + e.Find("phase")->AsString());
        } else if (name == "spin_attack" || name == "invincible") {
            moments.push_back(name + (e.Find("on")->AsBool() ? ":on" : ":off"));
        } else if (name == "player_death" || name == "death_box" || name == "level_end") {
            moments.push_back(name);
        }
    }
    const std::vector<std::string> expected = {
        "powerup:shield",      "invincible:on",  // the shield's window, 2.5 s
        "powerup:attack",      "power_attack:start", "invincible:on",  "spin_attack:on",
        "invincible:on",                          // five kills at the strike
        "power_attack:strike", "invincible:off",  // the shield ends first
        "invincible:off",      "power_attack:end",   "invincible:off", "spin_attack:off",
        "death_box",           "player_death",       "level_end"};
    EXPECT_EQ(moments, expected);

    // The loop: up, right, down, then left into the pit.
    ASSERT_GE(path.size(), 10u);
    float maxX = -1e9f, maxZ = -1e9f;
    for (const glm::vec3& p : path) {
        maxX = std::max(maxX, p.x);
        maxZ = std::max(maxZ, p.z);
    }
    EXPECT_GT(maxZ, 8);
    EXPECT_GT(maxX, 6.5f);
    EXPECT_LT(path.back().x, -3);
    EXPECT_LT(std::abs(path.back().z), 1);
}
