// The ten levels played headless as the executable plays them (`--headless --level N --replay
// content/replays/levelNN.win.jsonl`, nothing drawn), each run in a child process of its own:
// per level the mean, 99th-percentile and longest frame of play, the level's load (the frame
// that requests the level's scene, which loads it and builds its nav mesh, and the level's first
// frame) and the run's peak resident memory. A level without a winning replay yet gets an idle
// run of 10 s instead, labelled as such. One more run plays the chained winning replays from the
// first tap to level 20 for its peak memory. Each figure is printed against its goal. Last, each
// level scene's load is split into the scene and its nav mesh (LoadSplitBench.h).
//
// BENCH_LEVELS_CONTENT=DIR plays another content folder (a level designer's working copy).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/levels/ChildProcess.h"
#include "bench/levels/FrameStats.h"
#include "bench/levels/LoadSplitBench.h"
#include "bench/support/RatioReporter.h"

namespace {
namespace fs = std::filesystem;
using level_bench::RunFigures;
using level_bench::RunRequest;

constexpr int kLevels = 10;
constexpr long kIdleFrames = 600;  // 10 s without input, for a level without a winning replay
constexpr double kMeanFrameGoalMs = 1.0;
constexpr double kP99FrameGoalMs = 2.0;
constexpr double kLoadGoalMs = 50.0;
constexpr double kPeakGoalMb = 100.0;
const char* const kRunToLevel20 = "run_to_level20.jsonl";

std::string ContentDir() {
    const char* dir = std::getenv("BENCH_LEVELS_CONTENT");
    return dir && *dir ? dir : BLADELINE_CONTENT_DIR;
}

std::string WinningReplay(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.win.jsonl", level);
    return (fs::path(ContentDir()) / "replays" / name).string();
}

int Wins(const RunFigures& f) {
    int wins = 0;
    for (int won : f.levelEnds) wins += won;
    return wins;
}

// The figures of one run as the benchmark's time (the mean frame of play) and its counters.
void Report(benchmark::State& state, const RunFigures& f) {
    const double meanNs = level_bench::Mean(f.playFrameNs);
    state.SetIterationTime(meanNs / 1e9);
    state.counters["mean_ms"] = meanNs / 1e6;
    state.counters["p99_ms"] = level_bench::Percentile(f.playFrameNs, 99) / 1e6;
    state.counters["max_ms"] = level_bench::Max(f.playFrameNs) / 1e6;
    state.counters["load_ms"] = level_bench::Max(f.loadNs) / 1e6;
    state.counters["load_first_frame_ms"] = level_bench::Max(f.firstFrameNs) / 1e6;
    state.counters["peak_MB"] = f.peakResidentKb / 1024.0;
    state.counters["frames"] = static_cast<double>(f.frames);
    state.counters["won"] = Wins(f);
    state.counters["lost"] = static_cast<double>(f.levelEnds.size()) - Wins(f);
}

// Plays the run in a child process and reports its figures; false (the benchmark skipped with
// the error) when the run failed.
bool PlayAndReport(benchmark::State& state, const RunRequest& request, RunFigures& f) {
    f = level_bench::PlayRunInChild(request);
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return false;
    }
    Report(state, f);
    return true;
}

void BM_Level(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    RunRequest request{ContentDir(), WinningReplay(level), level};
    const bool idle = !fs::exists(request.replayPath);
    if (idle) {
        request.replayPath.clear();
        request.frames = kIdleFrames;
    }
    for (auto _ : state) {
        RunFigures f;
        if (!PlayAndReport(state, request, f)) return;
        if (idle)
            state.SetLabel("no winning replay yet: idle 10 s");
        else
            state.SetLabel(f.levelEnds == std::vector<int>{1} ? "winning replay: won"
                                                              : "winning replay: DID NOT WIN");
    }
}
BENCHMARK(BM_Level)
    ->DenseRange(1, kLevels)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_RunToLevel20(benchmark::State& state) {
    const RunRequest request{ContentDir(),
                             (fs::path(ContentDir()) / "replays" / kRunToLevel20).string(), 1};
    if (!fs::exists(request.replayPath)) {
        state.SkipWithError("no chained run yet (content/replays/run_to_level20.jsonl)");
        return;
    }
    for (auto _ : state) {
        RunFigures f;
        if (!PlayAndReport(state, request, f)) return;
        state.SetLabel(std::to_string(Wins(f)) + " levels won of 19");
    }
}
BENCHMARK(BM_RunToLevel20)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

std::vector<bench_support::RatioCheck> Goals() {
    std::vector<bench_support::RatioCheck> checks;
    for (int level = 1; level <= kLevels; ++level) {
        const std::string name = "BM_Level/" + std::to_string(level);
        const std::string label = "level " + std::to_string(level);
        checks.push_back({label + " mean frame", name, "", kMeanFrameGoalMs, "mean_ms", " ms"});
        checks.push_back(
            {label + " 99th-percentile frame", name, "", kP99FrameGoalMs, "p99_ms", " ms"});
        checks.push_back({label + " load", name, "", kLoadGoalMs, "load_ms", " ms"});
    }
    checks.push_back({"run to level 20, peak resident memory", "BM_RunToLevel20", "", kPeakGoalMb,
                      "peak_MB", " MB"});
    return checks;
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("content: %s\n", ContentDir().c_str());
    level_bench::RegisterLoadSplit(ContentDir(), kLevels);
    return bench_support::RunWithRatios(argc, argv, Goals());
}
