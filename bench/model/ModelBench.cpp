// What models cost a level load: reading the player's glTF file the first time, and making a
// player's nodes from a scene file once the file is read, against shares of the 50 ms load
// budget.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Engine.h"
#include "engine/model/ModelLibrary.h"

namespace {

// A tenth of the level-load budget to read one character model.
constexpr double kReadBudgetNs = 5e6;
// A fiftieth of it to make one character's objects from a file.
constexpr double kBuildBudgetNs = 1e6;

const char* kPlayerScene = R"({"objects": [{"id": 1, "name": "Player", "components": [
  {"type": "Model", "file": "models/player.glb"},
  {"type": "Animator", "controller": {
    "clips": [{"model": "models/player.glb", "animation": "Run", "loop": true},
              {"model": "models/player.glb", "animation": "Idle", "loop": true}],
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"}]}}]}]})";

void BM_ReadPlayerModel(benchmark::State& state) {
    engine::World world;
    world.Scenes().SetContentRoot(BLADELINE_CONTENT_DIR);
    size_t nodes = 0, meshes = 0, animations = 0;
    for (auto _ : state) {
        engine::ModelLibrary::Clear();
        std::string error;
        auto asset = engine::ModelLibrary::Load("models/player.glb", error);
        if (!asset) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(asset);
        nodes = asset->nodes.size();
        meshes = asset->meshes.size();
        animations = asset->animations.size();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["meshes"] = static_cast<double>(meshes);
    state.counters["animations"] = static_cast<double>(animations);
}
BENCHMARK(BM_ReadPlayerModel)->Unit(benchmark::kMillisecond);

void BM_BuildPlayerFromFile(benchmark::State& state) {
    engine::World world;
    world.Scenes().SetContentRoot(BLADELINE_CONTENT_DIR);
    engine::Scene& scene = world.Scenes().CreateEmptyScene("bench");
    const size_t before = world.ObjectCount();
    size_t made = 0;
    for (auto _ : state) {
        engine::SceneDesc desc;
        if (auto e = engine::SceneFile::Parse(kPlayerScene, "bench.json", desc)) {
            state.SkipWithError(e->ToString().c_str());
            break;
        }
        std::vector<engine::SceneObject*> roots;
        if (auto e = engine::SceneBuilder::Build(world, desc, &scene, nullptr, &roots)) {
            state.SkipWithError(e->ToString().c_str());
            break;
        }
        made = world.ObjectCount() - before;
        for (engine::SceneObject* root : roots) world.DestroyImmediate(*root);
    }
    state.counters["objects_made"] = static_cast<double>(made);
}
BENCHMARK(BM_BuildPlayerFromFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(
        argc, argv,
        {{"reading player.glb against a tenth of the load budget", "BM_ReadPlayerModel", "",
          kReadBudgetNs},
         {"making a player from a file against a fiftieth of the load budget",
          "BM_BuildPlayerFromFile", "", kBuildBudgetNs}});
}
