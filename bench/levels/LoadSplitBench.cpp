// Where a level's load goes: the level scene loaded on its own into a world with physics (files
// read, objects made and woken), against the same with navigation, which also builds the level's
// nav mesh from its static colliders, or reads it when it is baked into the content (see
// NavBakeStore.h). The difference is the nav mesh's share of the load. Worlds are made and
// destroyed outside the timing; model files read by an earlier iteration stay cached, as they do
// in a run.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/levels/LoadSplitBench.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/MemoryPrefsStore.h"

namespace level_bench {

namespace {

std::unique_ptr<engine::World> MakeWorld(const std::string& contentDir, bool withNav) {
    auto world = std::make_unique<engine::World>();
    world->SetPrefs(std::make_unique<engine::MemoryPrefsStore>());
    world->Scenes().SetContentRoot(contentDir);
    world->Scenes().LoadBuildIndex();
    world->AddSystem<engine::PhysicsSystem>(*world);
    if (withNav) world->AddSystem<engine::NavSystem>(*world);
    return world;
}

void LoadLevelScene(benchmark::State& state, const std::string& contentDir, bool withNav) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = MakeWorld(contentDir, withNav);
        const std::string path = world->Scenes().PathForBuildIndex(level);
        state.ResumeTiming();
        if (!world->Scenes().LoadNow(path, level)) {
            state.SkipWithError(world->Scenes().LastError()->ToString().c_str());
            return;
        }
        state.PauseTiming();
        state.counters["objects"] = static_cast<double>(world->ObjectCount());
        world->Shutdown();
        world.reset();
        state.ResumeTiming();
    }
}

}  // namespace

void RegisterLoadSplit(const std::string& contentDir, int levels) {
    for (const bool withNav : {false, true}) {
        const char* name = withNav ? "BM_LevelSceneAndNavMesh" : "BM_LevelScene";
        benchmark::RegisterBenchmark(name,
                                     [contentDir, withNav](benchmark::State& state) {
                                         LoadLevelScene(state, contentDir, withNav);
                                     })
            ->DenseRange(1, levels)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace level_bench
