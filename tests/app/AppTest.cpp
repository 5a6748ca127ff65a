// End-to-end: the bladeline executable, headless, read through its exit code, stderr and trace.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/TraceText.h"

namespace fs = std::filesystem;

namespace {

// The -1 stays outside the 0 to 255 that a process can return, so it cannot pass for a real exit
// code.
struct RunResult {
    int exitCode = -1;
    std::string err;
};

// Gives each test its own temporary folder and the means to run the executable in a separate
// process. What a test learns comes from the RunResult and from files that the run leaves in the
// folder.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time apart. Removing
        // the folder first clears what an earlier process with the same id may have left.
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
        // The shell splits `args`, so a caller must quote any path that may hold spaces. `env`
        // stands before the executable, so it can be assignments or a whole `env -u NAME` prefix.
        // Each run overwrites stderr.txt, which is why the text is read back before returning.
        const std::string cmd =
            env + " \"" BLADELINE_EXE "\" " + args + " >/dev/null 2>\"" + errFile.string() + "\"";
        const int status = std::system(cmd.c_str());
        RunResult run;
        // std::system returns a wait status, not the exit code, so it has to be unpacked.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = test_support::ReadTextFile(errFile);
        return run;
    }
    // Runs within one test share this data folder, so a later run sees the preferences saved by an
    // earlier one unless the test removes them.
    std::string Headless(const std::string& extra = "") {
        return "--headless --data-dir \"" + (dir / "data").string() + "\" " + extra;
    }
    fs::path dir;
};

// The second run starts with the data folder the first one left, so the equal traces also show
// that these 120 frames do not depend on it.
TEST_F(AppTest, AHeadlessRunLoadsTheBootSceneAndTracesIdenticallyTwice) {
    const fs::path t1 = dir / "t1.jsonl", t2 = dir / "t2.jsonl";
    ASSERT_EQ(Start(Headless("--frames 120 --trace " + t1.string())).exitCode, 0);
    ASSERT_EQ(Start(Headless("--frames 120 --trace " + t2.string())).exitCode, 0);
    const std::string trace = test_support::ReadTextFile(t1);
    EXPECT_NE(trace.find(R"("event":"scene_loaded","index":0)"), std::string::npos) << trace;
    EXPECT_EQ(trace, test_support::ReadTextFile(t2));
}

// Each case gives only the arguments in its first column, without Headless(). The second column
// must appear in the first line of stderr; the usage text may come anywhere in it.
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
        {"--frames 99999999999", "--frames takes at most"},
        {"--fixed-dt 1e-300 --seconds 1", "would run more than"},
        {"--fixed-dt 1e-9", "would run more than"},
        {"--seconds 1e300", "would run more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        RunResult run = Start(c[0]);
        EXPECT_EQ(run.exitCode, 2);
        // If there is no newline, find gives npos and the whole text counts as the first line.
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_NE(firstLine.find(c[1]), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: bladeline"), std::string::npos);
    }
}

TEST_F(AppTest, ALevelSceneAloneSaysItNeedsTheBootSceneAndHowToStartIt) {
    const fs::path levels = fs::path(BLADELINE_CONTENT_DIR) / "scenes";
    const fs::path copy = dir / "my_level.json";  // a level kept outside the build list
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // executable opens it.
    std::ofstream(copy) << R"({"objects": [{"name": "Level", "components": [)"
                           R"({"type": "LevelController"}]}]})";
    // A scene from the content folder gets its own level number in the hint. The copy has no
    // number to offer, so the hint keeps the letter N.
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
    // The counterpart of the cases above: the refusal must not catch samples, including one that
    // is built like a level.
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
    // The test breaks files, so it works on a copy and leaves the real content folder alone.
    const fs::path content = dir / "content";
    fs::copy(BLADELINE_CONTENT_DIR, content, fs::copy_options::recursive);
    // A component type must be a string; the number 7 makes the error point at exactly that
    // element.
    std::ofstream(content / "scenes" / "boot.json")
        << R"({"objects": [{"name": "X", "components": [{"type": 7}]}]})";
    RunResult run = Start(Headless("--frames 10 --content " + content.string()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("boot.json"), std::string::npos) << run.err;
    const std::string where = "/objects/0/components/0/type";
    // Looks for the path once, then again from the next character, so that a second report of the
    // same error fails the test.
    const size_t first = run.err.find(where);
    EXPECT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(where, first + 1), std::string::npos) << "said once:\n" << run.err;

    // boot.json is still broken here, yet the error must now name the missing index.
    fs::remove(content / "scenes" / "index.json");  // what the engine does not log itself
    run = Start(Headless("--frames 10 --content " + content.string()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("index.json"), std::string::npos) << run.err;
}

TEST_F(AppTest, WithoutADisplayItRunsAShortDemoAndEnds) {
    // `env -u` removes both display variables for this run only. Headless() is not used, because
    // the point is that the program finds out by itself that it cannot open a window.
    RunResult run =
        Start("--data-dir " + (dir / "data").string(), "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ran 600 frames"), std::string::npos) << run.err;
}

TEST_F(AppTest, AHeadlessRunWithoutLimitsStopsAfterSixtySecondsOrAtTheReplaysEnd) {
    const fs::path trace = dir / "t.jsonl";
    // No frame or time limit is given, so the default applies: 60 s at 60 frames a second is frame
    // 3600.
    ASSERT_EQ(Start(Headless("--verbose --trace " + trace.string())).exitCode, 0);
    EXPECT_NE(test_support::ReadTextFile(trace).find(R"("frame":3600,)"), std::string::npos);

    const fs::path replay = dir / "r.jsonl";
    // No component has this name, so the invoke fails and leaves an event in the trace that shows
    // the frame it was applied in.
    std::ofstream(replay) << R"({"frame":5,"invoke":{"component":"Nothing","operation":"Go"}})"
                             "\n";
    ASSERT_EQ(
        Start(Headless("--replay " + replay.string() + " --trace " + trace.string())).exitCode, 0);
    const std::string t = test_support::ReadTextFile(trace);
    const size_t failed = t.find(R"("event":"invoke_failed")");
    ASSERT_NE(failed, std::string::npos) << t;
    // The nearest opening brace before the event is the start of its record. Both searches give
    // the same position only if that record begins with frame 5.
    EXPECT_EQ(t.rfind(R"({"frame":5,)", failed), t.rfind('{', failed))
        << "the invoke applies in frame 5";
    EXPECT_NE(t.find(R"("frame":6,)"), std::string::npos)
        << "runs to the frame after the replay's last";
}

TEST_F(AppTest, ABadReplayLineIsNamed) {
    const fs::path replay = dir / "r.jsonl";
    // The first line is valid, so the error has to count lines from 1 and name the second.
    std::ofstream(replay) << R"({"frame":1,"pointer":"down","x":1,"y":2})"
                             "\n"
                             R"({"frame":"x"})"
                             "\n";
    RunResult run = Start(Headless("--replay " + replay.string()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("r.jsonl:2: expected \"frame\""), std::string::npos) << run.err;
}

// Hostile files end the run with a clear error naming the file (exit code 1), never a crash,
// and leave every file as it was.
TEST_F(AppTest, HostileInputIsAClearErrorAndChangesNoFile) {
    // 15000 open brackets and as many closing ones: well-formed JSON that a parser without a depth
    // limit would follow by recursion until the stack ran out.
    const std::string deep = std::string(15000, '[') + std::string(15000, ']');
    struct Case {
        const char* what;
        const char* file;  // written under dir, then named by the option
        std::string text;
        const char* option;  // "" when the file is the data folder's prefs.json
        const char* expected;
        int exitCode;
    };
    // The numbers sit just past different limits. 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38; 1e400 does not fit a double either. The replay frame
    // 9200000000000000000 still fits a signed 64-bit integer, so it has to be refused by a range
    // check and not by the number parser. In the saved-game cases prefs.json itself is valid, and
    // the bad JSON is inside its "Data" string.
    const Case cases[] = {
        {"replay nested deeply", "r.jsonl", R"({"frame":1,"x":)" + deep + "}\n", "--replay",
         "r.jsonl:1: expected a JSON object (line 1, column", 1},
        {"replay line too long", "r.jsonl",
         R"({"frame":1,"key":")" + std::string(200000, 'w') + "\"}\n", "--replay",
         "r.jsonl:1: expected a line of at most", 1},
        {"replay frame beyond a run", "r.jsonl",
         R"({"frame":9200000000000000000,"key":"w","state":"down"})"
         "\n",
         "--replay", "r.jsonl:1: expected \"frame\": a frame number from 0 to", 1},
        {"replay position beyond a float", "r.jsonl",
         R"({"frame":1,"pointer":"down","x":1e300,"y":5})"
         "\n",
         "--replay", "r.jsonl:1: expected \"x\" and \"y\"", 1},
        {"scene nested deeply", "s.json", R"({"objects":)" + deep + "}", "--scene",
         "nested deeper than", 1},
        {"scene number beyond a float", "s.json",
         R"({"objects":[{"name":"A","position":[1e39,0,0]}]})", "--scene",
         "s.json: at /objects/0/position: expected a 3-vector", 1},
        {"scene number out of range", "s.json", R"({"objects":[{"name":"A","x":1e400}]})",
         "--scene", "s.json", 1},
        {"prefs number out of range", "prefs.json", R"({"Level":1e400})", "", "kept as", 0},
        {"saved game number out of range", "prefs.json",
         R"({"Data":"{\"Game\":{\"Level\":{\"Value\":1e400}}}"})", "", "", 0},
        {"saved game nested deeply", "prefs.json",
         R"({"Data":")" + std::string(15000, '[') + R"("})", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case without saved data; otherwise a bad prefs.json from one case would be
        // read in the next.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        // An empty option marks the cases whose file the program reads from the data folder
        // unasked, so it is written there and no argument names it.
        const bool prefs = std::string(c.option).empty();
        const fs::path file = prefs ? dir / "data" / c.file : dir / c.file;
        std::ofstream(file, std::ios::binary) << c.text;
        const std::string args = prefs ? "" : std::string(c.option) + " " + file.string();
        RunResult run =
            Start(Headless("--frames 5 " + args + " --trace " + (dir / "t.jsonl").string()));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // An empty `expected` is found in any text, so those cases rest on the exit code alone.
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        // Preferences are left out of this check because the program writes that file itself.
        if (!prefs)
            EXPECT_EQ(test_support::ReadTextFile(file), c.text)
                << "the file read is left as it was";
    }
}

// Bad saved data must not stop the run, and must not be lost either: the old text has to turn up
// in prefs.json under a second key.
TEST_F(AppTest, AnUnreadableSavedGameIsKeptAndTheRunStartsFresh) {
    fs::create_directories(dir / "data");
    const std::string stored = R"({"Game":{"Level":{"Value":1e400}}})";
    std::ofstream(dir / "data" / "prefs.json")
        << R"({"Data":"{\"Game\":{\"Level\":{\"Value\":1e400}}}"})";
    ASSERT_EQ(Start(Headless("--frames 5")).exitCode, 0);
    const std::string prefs = test_support::ReadTextFile(dir / "data" / "prefs.json");
    // The value is compared in its escaped form, as it was written above, so a change to even one
    // character of the old text fails.
    EXPECT_NE(prefs.find(R"("Data.unreadable":"{\"Game\":{\"Level\":{\"Value\":1e400}}}")"),
              std::string::npos)
        << prefs;
}

TEST_F(AppTest, BytesThatAreNotUtf8AreTracedReplaced) {
    // 0xff cannot occur in UTF-8. A hex escape takes in all hex digits that follow it, so the
    // character after it must not be one; here the dot ends it.
    const fs::path scene = dir / "bad\xff.json";
    std::ofstream(scene, std::ios::binary) << "{\"objects\": [{\"name\": \"A\xff\xfe\"}]}";
    const fs::path trace = dir / "t.jsonl";
    RunResult run =
        Start(Headless("--frames 3 --scene \"" + scene.string() + "\" --trace " + trace.string()));
    EXPECT_EQ(run.exitCode, 1) << "bad content, named: " << run.err;
    EXPECT_NE(
        test_support::ReadTextFile(trace).find("bad\xEF\xBF\xBD.json: at /: expected valid JSON"),
        std::string::npos)
        << "the error is traced with U+FFFD for the bad byte";

    // This time only the folder name is invalid and the content is good, so the run has to succeed
    // and still write its trace.
    const fs::path data = dir / "data\xfe";
    run = Start("--headless --frames 3 --data-dir \"" + data.string() + "\" --trace " +
                trace.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(test_support::ReadTextFile(trace).find("\"frame\":2,"), std::string::npos)
        << "every frame is traced";
}

// A full disk: the old file stays, one warning, no line per frame, and at exit a line saying
// progress was not saved with exit code 3.
TEST_F(AppTest, AFullDiskKeepsTheOldFileAndEndsWithExitCode3) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs as the data folder";
    const fs::path data = dir / "full";
    fs::create_directories(data);
    // A tmpfs of 16 KiB stands in for a full disk, so the real one is left alone. Where mounting
    // is not allowed the test is skipped, not failed.
    if (std::system(("mount -t tmpfs -o size=16k tmpfs \"" + data.string() + "\"").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string old = R"({"AH_GA_Level":4})";
    // Written before the filler, while there is room. The filler is as large as the whole file
    // system, so it cannot fit beside this file and takes up what is left.
    std::ofstream(data / "prefs.json") << old;
    { std::ofstream(data / "filler", std::ios::binary) << std::string(16 * 1024, 'x'); }
    // 70 s is long enough for repeated save attempts, which the limit on warnings below needs.
    RunResult run = Start("--headless --seconds 70 --level 2 --data-dir \"" + data.string() + "\"");
    // Everything on the mount disappears with umount, so both facts are read first.
    const std::string kept = test_support::ReadTextFile(data / "prefs.json");
    const bool tmpLeft = fs::exists(data / "prefs.json.tmp");
    // Runs before the checks, and before TearDown removes the folder, which it could not do while
    // the mount is in place. An ASSERT between the mount and this line would return early and
    // leave it mounted.
    std::system(("umount \"" + data.string() + "\"").c_str());
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(kept, old);
    EXPECT_FALSE(tmpLeft);
    size_t warnings = 0;
    // Counts the warnings by searching again from one character past the last match.
    for (size_t at = run.err.find("cannot write preferences file"); at != std::string::npos;
         at = run.err.find("cannot write preferences file", at + 1))
        ++warnings;
    EXPECT_GE(warnings, 1u) << run.err;
    EXPECT_LE(warnings, 3u) << "a few lines over a minute, not one a frame: " << run.err;
    EXPECT_NE(run.err.find("progress could not be saved"), std::string::npos) << run.err;
}

// The same runs give byte-identical traces from the g++ builds and the clang sanitizer build
// (argument evaluation order, floating-point contraction and the like must not show). It runs in
// the clang build's suite, after `make test` has built the g++ executable afresh (.ci/run).
TEST_F(AppTest, TheOtherCompilersBuildTracesTheSameRuns) {
#ifndef __clang__
    GTEST_SKIP() << "compared from the clang sanitizer build's suite (make asan)";
#endif
    // The first build found is used, so debug is preferred to release.
    const char* others[] = {"debug", "release"};
    fs::path other;
    for (const char* preset : others)
        if (fs::exists(fs::path(BLADELINE_BUILD_ROOT) / preset / "app" / "bladeline")) {
            other = fs::path(BLADELINE_BUILD_ROOT) / preset / "app" / "bladeline";
            break;
        }
    if (other.empty())
        GTEST_SKIP() << "the other compiler's build is not there (make asan / release)";
    const std::string samples = BLADELINE_CONTENT_DIR "/samples/";
    // Between them the runs cover slicing, stacked physics, navigation and two levels, some driven
    // by replays and some only by time.
    const std::string runs[] = {
        "--scene " + samples + "slice_crates.json --replay " + samples +
            "slice_crates.replay.jsonl --frames 400",
        "--scene " + samples + "physics_stack.json --frames 300",
        "--scene " + samples + "nav_walk.json --replay " + samples + "nav_walk.replay.jsonl",
        "--level 1 --replay " BLADELINE_CONTENT_DIR "/replays/level01.win.jsonl",
        "--level 4 --seconds 15",
    };
    for (const std::string& run : runs) {
        SCOPED_TRACE(run);
        std::string traces[2];
        // Start() runs only BLADELINE_EXE, so the command for the two executables is put together
        // here.
        const fs::path exes[2] = {BLADELINE_EXE, other};
        for (int i = 0; i < 2; ++i) {
            const fs::path data = dir / ("data" + std::to_string(i));
            const fs::path trace = dir / ("t" + std::to_string(i) + ".jsonl");
            // Both builds must begin without saved data, or the traces could differ for reasons
            // that have nothing to do with the compiler.
            fs::remove_all(data);
            // Leak detection is off because a leak report would make the sanitizer build exit with
            // an error. The other build ignores the variable.
            const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 \"" + exes[i].string() +
                                    "\" --headless --data-dir \"" + data.string() +
                                    "\" --trace \"" + trace.string() + "\" " + run +
                                    " >/dev/null 2>&1";
            ASSERT_EQ(std::system(cmd.c_str()), 0) << exes[i];
            traces[i] = test_support::ReadTextFile(trace);
        }
        // Two empty traces would be equal, so this keeps the comparison below from passing on
        // nothing.
        EXPECT_FALSE(traces[0].empty());
        if (traces[0] == traces[1]) continue;
        // Finds the first differing byte, then shows up to 300 characters of each trace from the
        // start of that line, since whole traces would be too long to read.
        size_t at = 0;
        while (at < traces[0].size() && at < traces[1].size() && traces[0][at] == traces[1][at])
            ++at;
        // On the first line rfind finds no newline and gives npos; adding 1 wraps it to 0, the
        // start of the text.
        const size_t line = traces[0].rfind('\n', at) + 1;
        ADD_FAILURE() << "the traces differ from here:\n"
                      << traces[0].substr(line, 300) << "\n---\n"
                      << traces[1].substr(line, 300);
    }
}

}  // namespace
