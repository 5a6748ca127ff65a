/*
 * Turns the command line into an Options value, or into one error message that ends the parse.
 * ParseOptions splits each argument into flag and value, checks and stores it, and then makes the
 * checks that span several options, since these may come in any order. The data folder's default
 * is filled in here, while main asks for the content folder's default itself because it depends on
 * argv[0].
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include <fmt/core.h>

#include "engine/core/ReplayFile.h"

namespace bladeline {
namespace fs = std::filesystem;

namespace {

// A run must end: refuse lengths beyond the longest a replay may reach.
std::string RunLengthError(const Options& o) {
    // The comparison is made in double because a number of seconds divided by a frame time need
    // not be whole, nor fit a long.
    const auto limit = static_cast<double>(engine::ReplayFile::kMaxFrame);
    if (o.frames && static_cast<double>(*o.frames) > limit)
        return fmt::format("--frames takes at most {} frames", engine::ReplayFile::kMaxFrame);
    // A headless run without a length plays 60 s of game time.
    const double seconds = o.seconds.value_or(60.0);
    // With --frames given, the frame count already bounds the run, so its seconds need no check.
    // The --fixed-dt handler refuses 0 and below, so the division has a positive divisor. By
    // default 60 s at 1/60 s comes to about 3600 frames.
    if (!o.frames && seconds / o.fixedDt > limit)
        return fmt::format(
            "--seconds {} at --fixed-dt {} would run more than {} frames; give fewer seconds or "
            "a longer frame time",
            seconds, o.fixedDt, engine::ReplayFile::kMaxFrame);
    return "";
}


// Far beyond any real run; keeps the level + 1 of the next level inside an int.
constexpr long kHighestLevel = 1000000;

// Takes the whole string or nothing: "12x" stops at the x and is refused, and `out` then keeps its
// old value. The empty string needs its own test, because strtol would stop at its end and return
// 0 as if it had read a number.
bool ParseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good number fail.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// Works like ParseLong, with one more test: strtod reads "inf" and "nan" without an error, and
// these would slip through range checks such as `s <= 0`, which is false for both.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Compares the files themselves, not the spelling of the paths, so a relative path or a link to
// the same file also matches. An error counts as "not the same", which suits a recording that does
// not exist yet.
bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

}  // namespace

// The text ends with a newline, and the callers that print it after an error message rely on that.
std::string Usage() {
    return "usage: bladeline [options]\n"
           "  --headless             run without a window (fixed frame time)\n"
           "  --frames N             stop after N frames\n"
           "  --seconds S            stop after S seconds of unscaled time\n"
           "  --fixed-dt S           frame time of a deterministic run (default 1/60)\n"
           "  --data-dir DIR         where prefs.json and analytics.jsonl live\n"
           "  --trace FILE           write the event trace (JSON Lines)\n"
           "  --replay FILE          play input from a replay file\n"
           "  --record FILE          record live input to a replay file\n"
           "  --seed N               seed of the world's random generator (default 1)\n"
           "  --screenshot FILE      write a PNG of one frame\n"
           "  --screenshot-at FRAME  the frame to capture (default: the last)\n"
           "  --content DIR          where the content is\n"
           "  --scene FILE           run this scene file instead of the boot scene\n"
           "  --level N              start the run at level N instead of 1\n"
           "  --ads test|off         the desktop test ad network, or no ads at all (default test)\n"
           "  --gles                 draw with OpenGL ES 3 instead of OpenGL 3.3 core\n"
           "  --fullscreen           start the window in full screen\n"
           "  --no-vsync             no vertical sync (the frame cap still holds)\n"
           "  --fps-cap N            frame cap when the game sets no frame rate (default 60)\n"
           "  --verbose              echo the debug log to stderr\n"
           "  --help                 show this text\n";
}

// Stops at the first bad argument and returns its message, with the options read so far still in
// the result. A repeated option overwrites its earlier value. main tests the error before `help`,
// so --help does not hide a bad argument.
ParseResult ParseOptions(int argc, char** argv) {
    ParseResult result;
    Options& o = result.options;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    using Handler = std::function<std::string(const std::string&)>;
    // Each handler checks its value, stores it through `o`, and returns an empty string, or the
    // message for the user with the option left as it was.
    const std::map<std::string, Handler> withValue = {
        {"--frames",
         [&](const std::string& v) -> std::string {
             long n;
             if (!ParseLong(v, n) || n < 1)
                 return "--frames takes a whole number of frames, 1 or more";
             o.frames = n;
             return "";
         }},
        {"--seconds",
         [&](const std::string& v) -> std::string {
             double s;
             if (!ParseDouble(v, s) || s <= 0) return "--seconds takes a number of seconds above 0";
             o.seconds = s;
             return "";
         }},
        {"--fixed-dt",
         [&](const std::string& v) -> std::string {
             double s;
             if (!ParseDouble(v, s) || s <= 0 || s > 1)
                 return "--fixed-dt takes a frame time in seconds, above 0 and at most 1";
             o.fixedDt = s;
             // Recorded apart from the value, so that giving the default 1/60 still counts. A
             // windowed run then steps by the fixed time and does not call waitForNextFrame.
             o.fixedDtGiven = true;
             return "";
         }},
        {"--data-dir",
         [&](const std::string& v) -> std::string {
             o.dataDir = v;
             return "";
         }},
        {"--trace",
         [&](const std::string& v) -> std::string {
             o.tracePath = v;
             return "";
         }},
        {"--replay",
         [&](const std::string& v) -> std::string {
             if (!fs::is_regular_file(v)) return "--replay: no such file: " + v;
             o.replayPath = v;
             return "";
         }},
        {"--record",
         [&](const std::string& v) -> std::string {
             o.recordPath = v;
             return "";
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             long n;
             // The sign is tested before the cast, which would turn -1 into the largest 64-bit
             // seed.
             if (!ParseLong(v, n) || n < 0) return "--seed takes a whole number, 0 or more";
             o.seed = static_cast<uint64_t>(n);
             return "";
         }},
        {"--screenshot",
         [&](const std::string& v) -> std::string {
             // The comparison is case-sensitive: "shot.PNG" is refused.
             if (fs::path(v).extension() != ".png")
                 return "--screenshot takes a file name ending in .png";
             o.screenshotPath = v;
             return "";
         }},
        {"--screenshot-at",
         [&](const std::string& v) -> std::string {
             long n;
             // Negative numbers are refused because -1 is the stored mark for "the last frame".
             if (!ParseLong(v, n) || n < 0)
                 return "--screenshot-at takes a frame number, 0 or more";
             o.screenshotAt = n;
             return "";
         }},
        {"--content",
         [&](const std::string& v) -> std::string {
             if (!fs::is_directory(v)) return "--content: no such folder: " + v;
             o.contentDir = v;
             return "";
         }},
        {"--fps-cap",
         [&](const std::string& v) -> std::string {
             long n;
             if (!ParseLong(v, n) || n < 1 || n > 1000)
                 return "--fps-cap takes frames per second from 1 to 1000";
             o.fpsCap = static_cast<int>(n);
             return "";
         }},
        {"--ads",
         [&](const std::string& v) -> std::string {
             if (v != "test" && v != "off") return "--ads takes test or off";
             o.ads = v;
             return "";
         }},
        {"--level",
         [&](const std::string& v) -> std::string {
             long n;
             if (!ParseLong(v, n) || n < 1 || n > kHighestLevel)
                 return fmt::format("--level takes a level number from 1 to {}", kHighestLevel);
             o.level = static_cast<int>(n);
             return "";
         }},
        {"--scene",
         [&](const std::string& v) -> std::string {
             if (!fs::is_regular_file(v)) return "--scene: no such file: " + v;
             o.scenePath = v;
             return "";
         }},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        // Accepts "--flag=value" by cutting at the first '=', so a value may hold more of them:
        // "--trace=a=b" gives the value "a=b".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        if (arg == "--headless" || arg == "--verbose" || arg == "--help" || arg == "-h" ||
            arg == "--gles" || arg == "--fullscreen" || arg == "--no-vsync") {
            if (hasInlineValue) return fail(arg + " takes no value");
            if (arg == "--headless") o.headless = true;
            if (arg == "--gles") o.gles = true;
            if (arg == "--fullscreen") o.fullscreen = true;
            if (arg == "--no-vsync") o.noVsync = true;
            if (arg == "--verbose") o.verbose = true;
            if (arg == "--help" || arg == "-h") o.help = true;
            continue;
        }
        auto it = withValue.find(arg);
        if (it == withValue.end()) return fail("unknown option: " + arg);
        // The flag is tested rather than an empty `value`, so "--trace=" passes on an empty value
        // instead of taking the next argument.
        if (!hasInlineValue) {
            if (i + 1 >= argc) return fail(arg + " needs a value");
            // The next argument is taken whatever it looks like, so "--frames -5" gets the
            // handler's own message about the range.
            value = argv[++i];
        }
        if (std::string e = it->second(value); !e.empty()) return fail(e);
    }
    if (std::string e = RunLengthError(o); !e.empty()) return fail(e);
    if (o.screenshotAt >= 0 && o.screenshotPath.empty())
        return fail("--screenshot-at needs --screenshot FILE");
    if (!o.replayPath.empty() && !o.recordPath.empty() && IsSameFile(o.replayPath, o.recordPath))
        return fail("--record would overwrite the --replay file");
    // An empty --data-dir also ends up with the default.
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return result;
}

// An empty variable counts as unset. With neither variable usable, the data goes to a folder under
// the current one.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "bladeline").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "bladeline").string();
    return (fs::current_path() / "bladeline-data").string();
}

// Resolving /proc/self/exe follows links, so starting the program through a link still finds its
// real folder; argv[0] is the fallback when that fails. /usr/bin/bladeline leads to
// /usr/share/bladeline/content, which counts as installed when it has a "scenes" folder.
std::string DefaultContentDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0);
    const fs::path installed = exe.parent_path().parent_path() / "share" / "bladeline" / "content";
    if (fs::is_directory(installed / "scenes")) return installed.string();
#ifdef BLADELINE_SOURCE_CONTENT
    return BLADELINE_SOURCE_CONTENT;
#else
    return "content";
#endif
}

}  // namespace bladeline
