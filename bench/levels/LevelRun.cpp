/*
 * Sets up a world, boots the game and steps it through fixed frames fed by a replay, sorting each
 * frame's wall time into load or play. PlayRun does the set-up and shutdown, and Play runs the
 * loop between them. The two share a FrameMarks, which the game's event callbacks fill while a
 * frame runs. The order of set-up matters: the world exists before the subscriptions, and the
 * systems are installed before the platform starts.
 */
#include "bench/levels/LevelRun.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/EngineSetup.h"
#include "app/Options.h"
#include "app/RunContext.h"
#include "app/WindowPlatform.h"
#include "engine/core/ReplayFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/FilePrefsStore.h"
#include "game/GameC.h"

namespace level_bench {
namespace fs = std::filesystem;

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

// This is the process's high-water mark, in kilobytes on Linux. It never falls, so a second run in
// the same process would include the first.
long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A fresh data folder for the run's preferences and analytics queue, removed afterwards.
struct TempDataDir {
    TempDataDir() {
        // mkdtemp replaces the X's in place, so it needs a writable string. On failure path stays
        // empty, which PlayRun checks.
        std::string pattern = (fs::temp_directory_path() / "bladeline-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDataDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string path;
};

// What a frame did, told by the game controller's events while it ran.
struct FrameMarks {
    // Cleared by Play before each frame, whereas ends grows over the whole run.
    bool loadRequested = false;
    std::vector<int> ends;
};

bladeline::Options HeadlessOptions(const RunRequest& request, const std::string& dataDir) {
    bladeline::Options options;
    options.headless = true;
    options.dataDir = dataDir;
    options.contentDir = request.contentDir;
    options.level = request.firstLevel;
    options.replayPath = request.replayPath;
    return options;
}

void Play(engine::World& world, bladeline::RunContext& context, const engine::ReplayFile& replay,
          long frames, FrameMarks& marks, RunFigures& out) {
    using Clock = std::chrono::steady_clock;
    // Set by a frame that requests a load, so that the next frame is counted with it. If the
    // request takes 30 ms and the next frame 4 ms, loadNs gets 34 ms and firstFrameNs 4 ms.
    bool levelsFirstFrame = false;
    double loadNs = 0;
    for (long frame = 0; frame < frames; ++frame) {
        marks.loadRequested = false;
        const auto start = Clock::now();
        world.RunFrame(kFrameTime, replay.EventsFor(frame));
        // Inside the timed span, so the platform's work after a frame counts too.
        if (context.afterFrame) context.afterFrame(frame);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        // Stops before the failing frame is recorded, so frames counts completed ones only.
        if (world.HasFatalError()) {
            out.error = world.FatalError()->ToString();
            return;
        }
        if (marks.loadRequested) {
            loadNs = ns;
            levelsFirstFrame = true;
        } else if (levelsFirstFrame) {
            out.loadNs.push_back(loadNs + ns);
            out.firstFrameNs.push_back(ns);
            levelsFirstFrame = false;
        } else if (frame > 0) {
            // Frame 0 boots the game and is left out of the play figures.
            out.playFrameNs.push_back(ns);
        }
        out.frames = frame + 1;
    }
    out.levelEnds = marks.ends;
}

}  // namespace

RunFigures PlayRun(const RunRequest& request) {
    RunFigures out;
    // Declared before the world, so it is destroyed after it and the folder outlives the
    // preferences store.
    TempDataDir data;
    if (data.path.empty()) {
        out.error = "cannot make a temporary data folder";
        return out;
    }
    const bladeline::Options options = HeadlessOptions(request, data.path);
    engine::ReplayFile replay;
    if (!options.replayPath.empty() && !replay.Load(options.replayPath, out.error)) return out;
    // Frames count from 0: a replay whose last frame is 899 needs 900.
    const long frames = request.frames > 0 ? request.frames : replay.LastFrame() + 1;

    // Must precede loading the boot scene, so the game starts at the requested level.
    GameC::SetFirstLevel(options.level);
    auto world = std::make_unique<engine::World>();
    // The game controller's events belong to the world current when one subscribes: this one.
    FrameMarks marks;
    GameC::OnLevelStart.Subscribe([&marks](int) { marks.loadRequested = true; });
    // Stored as 1 or 0, so a caller can add up the wins.
    GameC::OnLevelEnd.Subscribe([&marks](bool won) { marks.ends.push_back(won ? 1 : 0); });
    world->GetRandom().Seed(options.seed);
    world->SetPrefs(std::make_unique<engine::FilePrefsStore>(options.dataDir));
    auto& scenes = world->Scenes();
    scenes.SetContentRoot(options.contentDir);
    bladeline::RunContext context;
    bladeline::InstallEngineSystems(*world, options, context);
    bladeline::WindowPlatform platform;
    std::string error;
    // Evaluated left to right and stopped at the first failure: the build index must be loaded
    // before scene 0's path is looked up.
    if (!scenes.LoadBuildIndex() || !platform.Start(*world, options, false, context, error) ||
        !scenes.LoadNow(scenes.PathForBuildIndex(0), 0)) {
        // A scene error takes precedence; otherwise the text is the one the platform filled in.
        out.error = scenes.LastError() ? scenes.LastError()->ToString() : error;
        return out;
    }
    Play(*world, context, replay, frames, marks, out);
    // Without this, a run that never reached a level would pass as a good one.
    if (out.error.empty() && out.loadNs.empty())
        out.error = "no level was loaded (or its load was not seen)";
    // The hook runs while the world is still up, hence before Shutdown.
    if (context.beforeShutdown) context.beforeShutdown();
    world->Shutdown();
    out.peakResidentKb = PeakResidentKb();
    return out;
}

}  // namespace level_bench
