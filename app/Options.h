#pragma once
// Command-line options of the `bladeline` executable.

#include <optional>
#include <string>

namespace bladeline {

struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    double fixedDt = 1.0 / 60.0;
    bool fixedDtGiven = false;
    std::string dataDir;  // resolved default when not given
    std::string tracePath;
    std::string replayPath;
    std::string recordPath;
    uint64_t seed = 1;
    std::string screenshotPath;
    long screenshotAt = -1;  // frame; -1: the last frame of the run
    std::string contentDir;  // resolved default when not given
    std::string scenePath;
    int level = 1;              // the level the run starts at (designers, tests, winning replays)
    std::string ads = "test";   // "test": the desktop test ad network; "off": nothing ever loads
    bool gles = false;          // draw with OpenGL ES 3 (also BLADELINE_GLES=1)
    bool fullscreen = false;    // start in full screen (also BLADELINE_FULLSCREEN=1)
    bool noVsync = false;       // no vertical sync (also BLADELINE_VSYNC=0)
    std::optional<int> fpsCap;  // frame cap without a target frame rate (also BLADELINE_FPS_CAP)
    bool verbose = false;
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // one line naming the flag or value; empty when parsing succeeded
};

ParseResult ParseOptions(int argc, char** argv);
std::string Usage();

// $XDG_DATA_HOME/bladeline or ~/.local/share/bladeline.
std::string DefaultDataDir();
// The installed content next to the executable, else the source tree's.
std::string DefaultContentDir(const char* argv0);

}  // namespace bladeline
