// One player in a level world, stepped for 600 frames of 1/60 s: the player sandbox (walls,
// pickups, six enemies, the spike pit) with every engine system a headless run has, the
// joystick steered by keys round a rectangle (it takes both pickups, and its power attack cuts
// five enemies down into physics pieces and starts a spin attack). The run is held against the
// frame budget of 1 ms a frame; the same world without its player (nothing moves) is timed
// beside it for scale.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/InputEvent.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/slice/SliceSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr int kFrames = 600;
constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kFramesPerSide = 100;
constexpr double kFrameBudgetNs = 1e6;  // 1 ms a frame
const char* const kKeys[] = {"w", "d", "s", "a"};

engine::InputEvent Key(const char* key, bool down) {
    engine::InputEvent e;
    e.type = down ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp;
    e.key = key;
    return e;
}

std::unique_ptr<engine::World> MakeWorld(bool withPlayer) {
    auto world = std::make_unique<engine::World>();
    world->SetPrefs(std::make_unique<engine::MemoryPrefsStore>());
    world->AddSystem<engine::InputSystem>(*world);
    world->AddSystem<engine::PhysicsSystem>(*world);
    world->AddSystem<engine::NavSystem>(*world);
    world->AddSystem<engine::SliceSystem>(*world);
    world->AddSystem<engine::AnimationSystem>(*world);
    world->AddSystem<engine::TweenSystem>(*world);
    world->AddSystem<engine::CameraSystem>(*world);
    world->AddSystem<engine::ui::UiSystem>(*world);
    world->AddSystem<engine::RenderSystem>(*world);
    world->Scenes().SetContentRoot(BLADELINE_CONTENT_DIR);
    world->Scenes().LoadNow(std::string(BLADELINE_CONTENT_DIR) + "/samples/player_sandbox.json",
                            -1);
    if (!withPlayer)
        if (engine::SceneObject* player = world->FindObject("Player"))
            world->DestroyImmediate(*player);
    return world;
}

// 600 frames; the held key turns a quarter every kFramesPerSide frames.
void RunFrames(engine::World& world) {
    for (int frame = 0; frame < kFrames; ++frame) {
        std::vector<engine::InputEvent> input;
        if (frame % kFramesPerSide == 0) {
            const int side = frame / kFramesPerSide;
            if (side > 0) input.push_back(Key(kKeys[(side - 1) % 4], false));
            input.push_back(Key(kKeys[side % 4], true));
        }
        world.RunFrame(kFrameTime, input);
    }
}

void Level(benchmark::State& state, bool withPlayer) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = MakeWorld(withPlayer);
        state.ResumeTiming();
        RunFrames(*world);
        state.PauseTiming();
        // What the run did: the frames, the objects left (cut enemies leave pieces) and the
        // dynamic bodies among them.
        state.counters["frames"] = kFrames;
        state.counters["objects"] = static_cast<double>(world->ObjectCount());
        if (auto* physics = world->GetSystem<engine::PhysicsSystem>())
            state.counters["dynamic_bodies"] = physics->DynamicBodyCount();
        world->Shutdown();
        world.reset();
        state.ResumeTiming();
    }
}

void BM_LevelWithPlayer600Frames(benchmark::State& state) {
    Level(state, true);
}
void BM_LevelWithoutPlayer600Frames(benchmark::State& state) {
    Level(state, false);
}
BENCHMARK(BM_LevelWithPlayer600Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelWithoutPlayer600Frames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter({
        {"600 frames of one player in the level world, against the 1 ms frame budget",
         "BM_LevelWithPlayer600Frames", "", kFrames * kFrameBudgetNs},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
