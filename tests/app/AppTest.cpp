// End-to-end: the bladeline executable, headless, read through its exit code, stderr and trace.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string err;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("bladeline-app-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the executable with `args` (shell words) and `env` assignments before it.
    RunResult Start(const std::string& args, const std::string& env = "") {
        const fs::path errFile = dir / "stderr.txt";
        const std::string cmd =
            env + " \"" BLADELINE_EXE "\" " + args + " >/dev/null 2>\"" + errFile.string() + "\"";
        const int status = std::system(cmd.c_str());
        RunResult run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = ReadFile(errFile);
        return run;
    }
    std::string Headless(const std::string& extra = "") {
        return "--headless --data-dir \"" + (dir / "data").string() + "\" " + extra;
    }
    fs::path dir;
};

TEST_F(AppTest, AHeadlessRunLoadsTheBootSceneAndTracesIdenticallyTwice) {
    const fs::path t1 = dir / "t1.jsonl", t2 = dir / "t2.jsonl";
    ASSERT_EQ(Start(Headless("--frames 120 --trace " + t1.string())).exitCode, 0);
    ASSERT_EQ(Start(Headless("--frames 120 --trace " + t2.string())).exitCode, 0);
    const std::string trace = ReadFile(t1);
    EXPECT_NE(trace.find(R"("event":"scene_loaded","index":0)"), std::string::npos) << trace;
    EXPECT_EQ(trace, ReadFile(t2));
}

TEST_F(AppTest, WrongFlagsAreNamedOnOneLineWithUsageAndExitCode2) {
    const char* cases[][2] = {
        {"--bogus", "unknown option: --bogus"},
        {"--frames", "--frames needs a value"},
        {"--frames 0", "--frames takes"},
        {"--frames ten", "--frames takes"},
        {"--seconds -1", "--seconds takes"},
        {"--fixed-dt 0", "--fixed-dt takes"},
        {"--seed x", "--seed takes"},
        {"--replay /nonexistent/r.jsonl", "--replay: no such file"},
        {"--content /nonexistent", "--content: no such folder"},
        {"--screenshot out.jpg", "--screenshot takes a file name ending in .png"},
        {"--screenshot-at 5", "--screenshot-at needs --screenshot"},
        {"--headless=yes", "--headless takes no value"},
        {"--ads maybe", "--ads takes test or off"},
        {"--fps-cap 0", "--fps-cap takes"},
        {"--gles=1", "--gles takes no value"},
        {"--level 0", "--level takes a level number from 1 to"},
        {"--level x", "--level takes a level number from 1 to"},
        {"--level 2.5", "--level takes a level number from 1 to"},
        {"--level 1000001", "--level takes a level number from 1 to"},
        {"--level", "--level needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        RunResult run = Start(c[0]);
        EXPECT_EQ(run.exitCode, 2);
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_NE(firstLine.find(c[1]), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: bladeline"), std::string::npos);
    }
}

TEST_F(AppTest, ALevelSceneAloneSaysItNeedsTheBootSceneAndHowToStartIt) {
    const fs::path levels = fs::path(BLADELINE_CONTENT_DIR) / "scenes";
    const fs::path copy = dir / "my_level.json";  // a level kept outside the build list
    std::ofstream(copy) << R"({"objects": [{"name": "Level", "components": [)"
                           R"({"type": "LevelController"}]}]})";
    const std::string cases[][2] = {
        {(levels / "level03.json").string(), "start it with --level 3"},
        {(levels / "level10.json").string(), "start it with --level 10"},
        {copy.string(), "start it with --level N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        RunResult run = Start(Headless("--frames 5 --scene " + c[0]));
        EXPECT_EQ(run.exitCode, 2);
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_NE(firstLine.find("is a level scene; a level runs on top of the boot scene"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(firstLine.find(c[1]), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: bladeline"), std::string::npos);
    }
    EXPECT_EQ(
        Start(Headless("--frames 5 --scene " BLADELINE_CONTENT_DIR "/samples/render_showcase.json"))
            .exitCode,
        0)
        << "a sample scene runs alone";
    EXPECT_EQ(
        Start(Headless("--frames 5 --scene " BLADELINE_CONTENT_DIR "/samples/enemies_arena.json"))
            .exitCode,
        0)
        << "a level sample with its own input controller runs alone";
}

TEST_F(AppTest, ABrokenSceneStopsTheRunNamingTheFileAndPath) {
    const fs::path content = dir / "content";
    fs::copy(BLADELINE_CONTENT_DIR, content, fs::copy_options::recursive);
    std::ofstream(content / "scenes" / "boot.json")
        << R"({"objects": [{"name": "X", "components": [{"type": 7}]}]})";
    RunResult run = Start(Headless("--frames 10 --content " + content.string()));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("boot.json"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("/objects/0/components/0/type"), std::string::npos) << run.err;
}

TEST_F(AppTest, WithoutADisplayItRunsAShortDemoAndEnds) {
    RunResult run =
        Start("--data-dir " + (dir / "data").string(), "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ran 600 frames"), std::string::npos) << run.err;
}

TEST_F(AppTest, AHeadlessRunWithoutLimitsStopsAfterSixtySecondsOrAtTheReplaysEnd) {
    const fs::path trace = dir / "t.jsonl";
    ASSERT_EQ(Start(Headless("--verbose --trace " + trace.string())).exitCode, 0);
    EXPECT_NE(ReadFile(trace).find(R"("frame":3600,)"), std::string::npos);

    const fs::path replay = dir / "r.jsonl";
    std::ofstream(replay) << R"({"frame":5,"invoke":{"component":"Nothing","operation":"Go"}})"
                             "\n";
    ASSERT_EQ(
        Start(Headless("--replay " + replay.string() + " --trace " + trace.string())).exitCode, 0);
    const std::string t = ReadFile(trace);
    const size_t failed = t.find(R"("event":"invoke_failed")");
    ASSERT_NE(failed, std::string::npos) << t;
    EXPECT_EQ(t.rfind(R"({"frame":5,)", failed), t.rfind('{', failed))
        << "the invoke applies in frame 5";
    EXPECT_NE(t.find(R"("frame":6,)"), std::string::npos)
        << "runs to the frame after the replay's last";
}

TEST_F(AppTest, ABadReplayLineIsNamed) {
    const fs::path replay = dir / "r.jsonl";
    std::ofstream(replay) << R"({"frame":1,"pointer":"down","x":1,"y":2})"
                             "\n"
                             R"({"frame":"x"})"
                             "\n";
    RunResult run = Start(Headless("--replay " + replay.string()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("r.jsonl:2: expected \"frame\""), std::string::npos) << run.err;
}

}  // namespace
