// Enemies: 30 of them (10 chasers, 10 bashers, 10 archers, from their templates with their
// models and animators) on a level's navigation mesh, all after a player who circles among
// them, for 600 frames of 1/60 s: the chasers run and swing, the bashers open their damage
// windows, the archers turn and shoot arrows that fly and hit. The player is invincible, so
// the level goes on. One frame is everything a headless frame runs (physics, navigation,
// behaviours, routines, animation, tweens), drawing aside.
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/tween/TweenSystem.h"
#include "enemies/Projectile.h"
#include "player/PlayerController.h"

namespace {

constexpr int kFrames = 600;
constexpr double kFrameTime = 1.0 / 60.0;
constexpr float kCircleRadius = 3.0f;  // metres: the player's path among the enemies
constexpr float kCircleSpeed = 0.6f;   // radians per second
// The game's frame budget for its heaviest level is 1 ms; the enemies may take half of it.
constexpr double kFrameLimitNs = 0.5e6;

struct Arena {
    engine::World world;
    engine::Transform* player = nullptr;
    int frame = 0;

    Arena() {
        world.Scenes().SetContentRoot(BLADELINE_CONTENT_DIR);
        world.AddSystem<engine::InputSystem>(world);
        world.AddSystem<engine::PhysicsSystem>(world);
        world.AddSystem<engine::NavSystem>(world);
        world.AddSystem<engine::AnimationSystem>(world);
        world.AddSystem<engine::TweenSystem>(world);
        world.AddSystem<engine::CameraSystem>(world);
        if (!world.Scenes().LoadNow(BLADELINE_BENCH_DIR "/enemies_bench.json", 1)) std::abort();
        PlayerController* pc = world.FindFirst<PlayerController>();
        pc->invincible = true;
        player = &pc->GetTransform();
    }
    void Frame() {
        const float a = kCircleSpeed * static_cast<float>(frame * kFrameTime);
        player->SetPosition({kCircleRadius * std::sin(a), 0, kCircleRadius * std::cos(a)});
        world.RunFrame(kFrameTime);
        ++frame;
    }
};

void BM_ThirtyEnemiesFrame(benchmark::State& state) {
    Arena arena;
    arena.Frame();  // the first frame starts everything
    for (auto _ : state) arena.Frame();
    state.counters["arrows_alive"] = static_cast<double>(arena.world.FindAll<Projectile>().size());
}
BENCHMARK(BM_ThirtyEnemiesFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(
        {{"30 enemies, one frame", "BM_ThirtyEnemiesFrame/iterations:600", "", kFrameLimitNs}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
