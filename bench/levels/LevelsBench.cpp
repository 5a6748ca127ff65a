// The ten levels played headless (no drawing) by their winning replays, each in a process of
// its own, as the game runs them: the boot scene, then the level started with --level N. For
// each level: the mean and 99th-percentile frame time, the level's load (the frame in which
// the level scene and its navigation mesh are made) and the process's peak resident memory.
// Then the whole run from the first tap to level 20 (the chained replay, with the test ad
// network) for its peak memory. Each figure is printed against its limit.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "app/EngineSetup.h"
#include "app/Options.h"
#include "app/RunContext.h"
#include "app/WindowPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/ReplayFile.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "game/GameC.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr double kMeanLimitMs = 1.0;
constexpr double kP99LimitMs = 2.0;
constexpr double kLoadLimitMs = 50.0;
constexpr double kPeakLimitMb = 100.0;
constexpr int kLevelFrame = 1;  // the frame in which the first level's scene is loaded

struct Figures {
    double meanMs = 0, p99Ms = 0, maxMs = 0, loadMs = 0, peakMb = 0;
    long frames = 0;
    bool ok = false;
};

std::string ReplayPath(const std::string& name) {
    return std::string(BLADELINE_CONTENT_DIR) + "/replays/" + name;
}

// Plays one replay from the boot scene; frame times are measured around each frame.
Figures Play(const std::string& replayPath, int firstLevel, const std::string& ads) {
    Figures f;
    engine::Log::SetEchoInfo(false);
    engine::World world;
    world.GetRandom().Seed(1);
    world.SetPrefs(std::make_unique<engine::MemoryPrefsStore>());
    bladeline::Options options;
    options.headless = true;
    options.ads = ads;
    options.level = firstLevel;
    options.contentDir = BLADELINE_CONTENT_DIR;
    options.dataDir =
        (fs::temp_directory_path() / ("bench-levels-" + std::to_string(::getpid()))).string();
    fs::create_directories(options.dataDir);
    engine::ReplayFile replay;
    std::string error;
    if (!replay.Load(replayPath, error)) {
        std::fprintf(stderr, "bench_levels: %s\n", error.c_str());
        return f;
    }
    auto& scenes = world.Scenes();
    scenes.SetContentRoot(options.contentDir);
    if (!scenes.LoadBuildIndex()) return f;
    bladeline::RunContext context;
    bladeline::InstallEngineSystems(world, options, context);
    bladeline::WindowPlatform platform;
    if (!platform.Start(world, options, false, context, error)) return f;
    GameC::SetFirstLevel(firstLevel);
    if (!scenes.LoadNow(scenes.PathForBuildIndex(0), 0)) return f;

    std::vector<double> ms;
    std::vector<std::pair<double, long>> slowest;
    for (long frame = 0; frame <= replay.LastFrame(); ++frame) {
        const auto start = std::chrono::steady_clock::now();
        world.RunFrame(kFrameTime, replay.EventsFor(frame));
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (frame == kLevelFrame)
            f.loadMs = took.count();
        else
            ms.push_back(took.count());
        slowest.emplace_back(took.count(), frame);
        if (world.HasFatalError()) return f;
    }
    world.Shutdown();
    fs::remove_all(options.dataDir);
    if (std::getenv("BENCH_LEVELS_SLOWEST")) {
        // Where the spikes are, to look them up in the replay's trace.
        std::sort(slowest.rbegin(), slowest.rend());
        for (size_t i = 0; i < std::min<size_t>(12, slowest.size()); ++i)
            std::fprintf(stderr, "  frame %ld: %.2f ms\n", slowest[i].second, slowest[i].first);
    }
    f.frames = static_cast<long>(ms.size());
    f.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    f.p99Ms = ms[static_cast<size_t>(0.99 * static_cast<double>(ms.size() - 1))];
    f.maxMs = ms.back();
    f.ok = true;
    return f;
}

// Runs Play in a child process, so each figure of peak memory is that run's alone.
Figures PlayInChild(const std::string& replayPath, int firstLevel, const std::string& ads) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        Figures f = Play(replayPath, firstLevel, ads);
        (void)!::write(pipeFds[1], &f, sizeof f);
        ::_exit(f.ok ? 0 : 1);
    }
    ::close(pipeFds[1]);
    Figures f;
    if (::read(pipeFds[0], &f, sizeof f) != sizeof f) f.ok = false;
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    f.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return f;
}

// The level scene's load on its own, in a world with physics and, when asked, navigation: the
// scene (files read, objects made) against the scene with its navigation mesh built.
double LoadMs(int level, bool withNav) {
    engine::World world;
    world.SetPrefs(std::make_unique<engine::MemoryPrefsStore>());
    world.Scenes().SetContentRoot(BLADELINE_CONTENT_DIR);
    world.Scenes().LoadBuildIndex();
    world.AddSystem<engine::PhysicsSystem>(world);
    if (withNav) world.AddSystem<engine::NavSystem>(world);
    const std::string path = world.Scenes().PathForBuildIndex(level);
    const auto start = std::chrono::steady_clock::now();
    world.Scenes().LoadNow(path, level);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

const char* Verdict(double value, double limit) {
    return value <= limit ? "within" : "OVER";
}

}  // namespace

int main() {
    std::printf("%-6s %12s %16s\n", "level", "scene ms", "+ nav mesh ms");
    for (int level = 1; level <= GameC::LevelSceneCount; ++level)
        std::printf("%-6d %12.2f %16.2f\n", level, LoadMs(level, false), LoadMs(level, true));
    std::printf("%-6s %8s %10s %9s %9s %9s %10s\n", "level", "frames", "mean ms", "p99 ms",
                "max ms", "load ms", "peak MB");
    Figures worst;
    for (int level = 1; level <= GameC::LevelSceneCount; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.win.jsonl", level);
        const Figures f = PlayInChild(ReplayPath(name), level, "off");
        if (!f.ok) {
            std::printf("%-6d the replay %s did not play\n", level, name);
            continue;
        }
        std::printf("%-6d %8ld %10.3f %9.3f %9.3f %9.2f %10.1f\n", level, f.frames, f.meanMs,
                    f.p99Ms, f.maxMs, f.loadMs, f.peakMb);
        worst.meanMs = std::max(worst.meanMs, f.meanMs);
        worst.p99Ms = std::max(worst.p99Ms, f.p99Ms);
        worst.loadMs = std::max(worst.loadMs, f.loadMs);
    }
    std::printf("heaviest level, mean frame: %.3f ms against a limit of %.1f ms (%s)\n",
                worst.meanMs, kMeanLimitMs, Verdict(worst.meanMs, kMeanLimitMs));
    std::printf("heaviest level, 99th percentile: %.3f ms against a limit of %.1f ms (%s)\n",
                worst.p99Ms, kP99LimitMs, Verdict(worst.p99Ms, kP99LimitMs));
    std::printf("slowest level load: %.2f ms against a limit of %.1f ms (%s)\n", worst.loadMs,
                kLoadLimitMs, Verdict(worst.loadMs, kLoadLimitMs));

    const std::string chain = ReplayPath("run_to_level20.jsonl");
    if (!fs::exists(chain)) {
        std::printf("the run to level 20: no replay %s\n", chain.c_str());
        return 0;
    }
    const Figures run = PlayInChild(chain, 1, "test");
    std::printf("the run to level 20 (%ld frames): mean %.3f ms, p99 %.3f ms\n", run.frames,
                run.meanMs, run.p99Ms);
    std::printf(
        "the run to level 20, peak resident memory: %.1f MB against a limit of %.0f MB (%s)\n",
        run.peakMb, kPeakLimitMb, Verdict(run.peakMb, kPeakLimitMb));
    return 0;
}
