/*
 * Runs the executable as a child process and loads what it leaves in a private folder. The
 * constructor empties that folder, Play runs and reads the trace into memory, and the destructor
 * deletes the folder. Events answers from memory, StoredLevel from the disk, so both are asked
 * after Play.
 */
#include "tests/app_e2e/ReplayRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/TraceText.h"

namespace app_e2e {
namespace fs = std::filesystem;
using engine::Value;

std::vector<Value> ReadJsonLines(const fs::path& p) {
    std::vector<Value> out;
    std::istringstream lines(test_support::ReadTextFile(p));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        Value v;
        std::string error;
        EXPECT_TRUE(Value::FromJson(line, v, error)) << p << ": " << error;
        out.push_back(v);
    }
    return out;
}

long LastFrameOf(const std::vector<Value>& replay) {
    long last = -1;
    // Takes the maximum, so the lines need not be in frame order.
    for (const Value& e : replay) last = std::max<long>(last, e.Find("frame")->AsInt());
    return last;
}

ReplayRun::ReplayRun(const std::string& name)
    : _dir(fs::temp_directory_path() /
           ("bladeline-play-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(_dir);
    fs::create_directories(_dir / "data");
}

ReplayRun::~ReplayRun() {
    fs::remove_all(_dir);
}

// The data folder is cleared only by the constructor, so a second Play on the same object starts
// from the first one's save.
bool ReplayRun::Play(const fs::path& replay, long frames, const std::string& extra) {
    const std::string cmd = "\"" BLADELINE_EXE "\" --headless --frames " + std::to_string(frames) +
                            " --replay \"" + replay.string() + "\" --data-dir \"" +
                            (_dir / "data").string() + "\" --trace \"" +
                            (_dir / "trace.jsonl").string() + "\" " + extra + " >/dev/null 2>\"" +
                            (_dir / "err.txt").string() + "\"";
    const int status = std::system(cmd.c_str());
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(ok) << test_support::ReadTextFile(_dir / "err.txt");
    // A failed run drops the earlier trace, so Events cannot answer from an older run.
    _trace = ok ? ReadJsonLines(_dir / "trace.jsonl") : std::vector<Value>{};
    return ok;
}

std::vector<Value> ReplayRun::Events(const std::string& name) const {
    std::vector<Value> out;
    for (const Value& e : _trace)
        if (e.Find("event")->AsString() == name) out.push_back(e);
    return out;
}

int ReplayRun::StoredLevel() const {
    Value doc, data;
    std::string error;
    // The save document is JSON inside a JSON string, hence two parses; if either fails, or "Data"
    // is absent, the result is -1.
    if (!Value::FromJson(test_support::ReadTextFile(_dir / "data" / "prefs.json"), doc, error) ||
        !doc.Find("Data"))
        return -1;
    if (!Value::FromJson(doc.Find("Data")->AsString(), data, error)) return -1;
    return static_cast<int>(data.Find("Game")->Find("Level")->Find("Value")->AsInt());
}

}  // namespace app_e2e
