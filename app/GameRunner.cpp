#include "app/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <fmt/core.h>

#include "app/EngineSetup.h"
#include "app/RunContext.h"
#include "app/WindowPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/ReplayFile.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/prefs/FilePrefsStore.h"
#include "game/GameC.h"
#include "game/LevelController.h"
#include "player/InputController.h"

namespace bladeline {
namespace fs = std::filesystem;

namespace {

constexpr double kDefaultHeadlessSeconds = 60.0;

int ContentFailure(const engine::ContentError& error) {
    std::fprintf(stderr, "bladeline: bad content: %s\n", error.ToString().c_str());
    return 1;
}

// A scene that did not load, or content found bad while the world ran, was logged as an error
// by the engine (and so written to stderr) already: the run only ends, with the same code.
int LoggedContentFailure() {
    return 1;
}

// When the run stops: frames, seconds, the end of the replay, or 60 s of game time headless.
struct StopRule {
    std::optional<long> frames;
    std::optional<double> seconds;
    long replayLastFrame = -1;
    bool headless = true;

    bool Done(long framesRun, double unscaledSeconds, double gameSeconds) const {
        // The options and the replay stay within this, so it only ends a run whose game time
        // stands still.
        if (headless && framesRun >= engine::ReplayFile::kMaxFrame) return true;
        if (frames) return framesRun >= *frames || (seconds && unscaledSeconds + 1e-9 >= *seconds);
        if (seconds) return unscaledSeconds + 1e-9 >= *seconds;
        if (replayLastFrame >= 0) return framesRun > replayLastFrame;
        if (headless) return gameSeconds + 1e-9 >= kDefaultHeadlessSeconds;
        return false;
    }
};

// A level scene runs on top of the boot scene (the game controller, the screens, the input), so
// --scene with one alone cannot play; the message says how to start it instead.
int LevelSceneAlone(const std::string& scenePath, int buildIndex) {
    const std::string how = buildIndex > 0 ? fmt::format("--level {}", buildIndex) : "--level N";
    std::fprintf(stderr,
                 "bladeline: --scene: %s is a level scene; a level runs on top of the boot scene: "
                 "start it with %s\n%s",
                 scenePath.c_str(), how.c_str(), Usage().c_str());
    return 2;
}

// The build index of the level scene at `path` (1..), or 0 when it is none of them.
int LevelBuildIndexOf(const engine::SceneManager& scenes, const std::string& path) {
    for (int index = 1; index < scenes.BuildSceneCount(); ++index) {
        std::error_code ec;
        if (fs::equivalent(path, scenes.PathForBuildIndex(index), ec)) return index;
    }
    return 0;
}

// A scene outside the build list that still carries a level (a copy of a level file). A sample
// that brings its own input controller (and so its joystick) plays on its own.
bool HoldsALevelWithoutTheGame(const engine::World& world) {
    return world.FindFirst<LevelController>(true) && !world.FindFirst<GameC>(true) &&
           !world.FindFirst<InputController>(true);
}

// Samples (content/samples/) bring their own level pieces and play without the boot scene.
bool IsSample(const engine::SceneManager& scenes, const std::string& path) {
    std::error_code ec;
    return fs::equivalent(fs::path(path).parent_path(), fs::path(scenes.ContentRoot()) / "samples",
                          ec);
}

}  // namespace

// A headless run whose progress could not be written to the data folder.
constexpr int kExitUnsaved = 3;

int RunGame(const Options& options, bool windowed) {
    engine::Log::SetEchoInfo(options.verbose);
    engine::World world;
    world.GetRandom().Seed(options.seed);
    if (!options.tracePath.empty() && !world.GetTrace().OpenFile(options.tracePath)) {
        std::fprintf(stderr, "bladeline: cannot write the trace file %s\n",
                     options.tracePath.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(options.dataDir, ec);
    if (!fs::is_directory(options.dataDir)) {
        std::fprintf(stderr, "bladeline: cannot create the data folder %s\n",
                     options.dataDir.c_str());
        return 1;
    }
    world.SetPrefs(std::make_unique<engine::FilePrefsStore>(options.dataDir));

    engine::ReplayFile replay;
    if (!options.replayPath.empty()) {
        std::string error;
        if (!replay.Load(options.replayPath, error)) {
            std::fprintf(stderr, "bladeline: bad replay: %s\n", error.c_str());
            return 1;
        }
    }

    auto& scenes = world.Scenes();
    scenes.SetContentRoot(options.contentDir);
    if (!scenes.LoadBuildIndex()) return ContentFailure(*scenes.LastError());
    if (!options.scenePath.empty()) {
        if (const int index = LevelBuildIndexOf(scenes, options.scenePath); index > 0)
            return LevelSceneAlone(options.scenePath, index);
    }
    GameC::SetFirstLevel(options.level);

    RunContext context;
    context.windowed = windowed;
    InstallEngineSystems(world, options, context);
    WindowPlatform platform;
    if (std::string error; !platform.Start(world, options, windowed, context, error)) {
        std::fprintf(stderr, "bladeline: %s\n", error.c_str());
        return 1;
    }

    const std::string firstScene =
        options.scenePath.empty() ? scenes.PathForBuildIndex(0) : options.scenePath;
    if (!scenes.LoadNow(firstScene, options.scenePath.empty() ? 0 : -1))
        return LoggedContentFailure();
    if (!options.scenePath.empty() && !IsSample(scenes, options.scenePath) &&
        HoldsALevelWithoutTheGame(world))
        return LevelSceneAlone(options.scenePath, 0);

    StopRule stop{options.frames, options.seconds, replay.LastFrame(), !windowed};
    const double fixedDt = options.fixedDt;
    long frame = 0;
    double unscaled = 0;
    while (!stop.Done(frame, unscaled, world.GetTime().ScaledTime()) && !context.wantsQuit) {
        const double dt = (windowed && !options.fixedDtGiven && context.waitForNextFrame)
                              ? context.waitForNextFrame()
                              : fixedDt;
        world.RunFrame(dt, replay.EventsFor(frame));
        if (world.HasFatalError()) return LoggedContentFailure();
        if (context.afterFrame) context.afterFrame(frame);
        unscaled += dt;
        ++frame;
    }
    if (context.beforeShutdown) context.beforeShutdown();
    world.Shutdown();
    if (!options.headless || options.verbose)
        std::fprintf(stderr, "bladeline: ran %ld frames (%.2f s of game time)%s\n", frame,
                     world.GetTime().ScaledTime(), context.summary.c_str());
    if (!platform.Error().empty()) {
        std::fprintf(stderr, "bladeline: %s\n", platform.Error().c_str());
        return 1;
    }
    if (world.Prefs().SaveFailed()) {
        std::fprintf(stderr,
                     "bladeline: progress could not be saved: the preferences file in %s could "
                     "not be written (see the log above)\n",
                     options.dataDir.c_str());
        if (!windowed) return kExitUnsaved;
    }
    return 0;
}

}  // namespace bladeline
