// The feel's cost: the whole frame of a level played from the boot scene with every effect on
// (hit-stops, slow motion, camera shakes, trails, aim lines, cut flashes, sounds) against the
// same level and input with Reduce motion on (no shake, slow motion or flash). The level is
// played headless by its winning replay on the engine's systems as the executable installs
// them (no window: particles and trails are stepped, nothing is drawn); every frame is timed
// whole. The limit: the mean frame with every effect stays within kLimit of the mean frame
// with motion reduced (effects_vs_reduced). `effects` counts what the run did (hit-stops,
// shakes, sounds), so a reader sees the work happened.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/EngineSetup.h"
#include "app/Options.h"
#include "app/RunContext.h"
#include "app/WindowPlatform.h"
#include "bench/support/RatioReporter.h"
#include "engine/core/ReplayFile.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "game/GameC.h"
#include "save/ComfortSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLimit = 1.10;
constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kLevel = 10;  // the busiest level: kills, explosions, bash windows, arrows
constexpr const char* kReplay = BLADELINE_CONTENT_DIR "/replays/level10.win.jsonl";

struct RunFigures {
    double meanUs = 0;
    double p99Us = 0;
    int effects = 0;  // hit-stops, slow motions, shakes and sounds traced
    int frames = 0;
};

int CountFeelEvents(const std::vector<std::string>& lines) {
    int n = 0;
    for (const std::string& line : lines)
        for (const char* event : {"\"hit_stop\"", "\"slow_motion\"", "\"shake\"", "\"sound\""})
            if (line.find(std::string("\"event\":") + event) != std::string::npos) ++n;
    return n;
}

RunFigures PlayLevel(bool reduceMotion) {
    engine::World world;
    world.GetTrace().KeepInMemory();
    auto prefs = std::make_unique<engine::MemoryPrefsStore>();
    if (reduceMotion) prefs->SetInt(ComfortSettings::ReduceMotionKey, 1);
    world.SetPrefs(std::move(prefs));
    bladeline::Options options;
    options.ads = "off";
    options.contentDir = BLADELINE_CONTENT_DIR;
    options.dataDir = std::filesystem::temp_directory_path().string();
    options.headless = true;
    world.GetRandom().Seed(options.seed);  // as the executable seeds it: the replay's own run
    bladeline::RunContext context;
    world.Scenes().SetContentRoot(options.contentDir);
    RunFigures figures;
    if (!world.Scenes().LoadBuildIndex()) return figures;
    bladeline::InstallEngineSystems(world, options, context);
    bladeline::WindowPlatform platform;  // headless: replayed input only, nothing drawn
    if (std::string error; !platform.Start(world, options, false, context, error)) return figures;
    GameC::SetFirstLevel(kLevel);
    if (!world.Scenes().LoadNow(world.Scenes().PathForBuildIndex(0), 0)) return figures;
    engine::ReplayFile replay;
    std::string error;
    if (!replay.Load(kReplay, error)) return figures;
    std::vector<double> us;
    const int64_t frames = replay.LastFrame() + 60;
    for (int64_t frame = 0; frame < frames; ++frame) {
        const Clock::time_point start = Clock::now();
        world.RunFrame(kFrameTime, replay.EventsFor(frame));
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    GameC::SetFirstLevel(1);
    double sum = 0;
    for (double u : us) sum += u;
    figures.meanUs = sum / static_cast<double>(us.size());
    std::sort(us.begin(), us.end());
    figures.p99Us = us[us.size() * 99 / 100];
    figures.effects = CountFeelEvents(world.GetTrace().Lines());
    figures.frames = static_cast<int>(us.size());
    return figures;
}

// The two runs interleaved, so both see the machine in the same state.
void BM_LevelFrameEffectsAgainstReducedMotion(benchmark::State& state) {
    std::vector<double> effects, reduced;
    RunFigures on, off;
    for (auto _ : state) {
        on = PlayLevel(false);
        off = PlayLevel(true);
        if (on.frames == 0 || off.frames == 0) {
            state.SkipWithError("the boot scene, level or replay does not load");
            return;
        }
        effects.push_back(on.meanUs);
        reduced.push_back(off.meanUs);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["effects_mean_us"] = median(effects);
    state.counters["reduced_mean_us"] = median(reduced);
    state.counters["effects_p99_us"] = on.p99Us;
    state.counters["reduced_p99_us"] = off.p99Us;
    state.counters["effects"] = on.effects;
    state.counters["effects_reduced"] = off.effects;
    state.counters["frames"] = on.frames;
    state.counters["effects_vs_reduced"] = median(effects) / median(reduced);
    state.counters["limit"] = kLimit;
}
BENCHMARK(BM_LevelFrameEffectsAgainstReducedMotion)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(
        {{"a level's frame, every effect against reduced motion",
          "BM_LevelFrameEffectsAgainstReducedMotion", "", kLimit, "effects_vs_reduced"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
