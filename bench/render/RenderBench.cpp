// Drawing benchmarks on the offscreen GL context (run with SDL_VIDEODRIVER=offscreen where
// there is no display). A frame is timed to the end of the GPU's work (a one-pixel read back).
// On a machine without a GPU Mesa's software rasteriser draws: the figures then measure it.
//   BM_DrawFrame/N      N lit, shadow-casting boxes and spheres (two materials) on a ground,
//                       540 x 960, read back
//   BM_Particles/N      ten effects of N particles each, simulated and drawn

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench/support/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace {

constexpr double kFrameBudgetNs = 1e9 / 60.0;

struct Scene {
    engine::World world;
    engine::RenderSystem* render = nullptr;

    explicit Scene(bool gl) {
        render = &world.AddSystem<engine::RenderSystem>(world);
        if (gl) {
            engine::WindowSettings settings;
            settings.offscreen = true;
            settings.vsync = false;
            std::string error;
            auto window = engine::Window::Open(settings, error);
            if (!window || !render->AttachWindow(std::move(window), error)) {
                std::fprintf(stderr, "bench_render: %s\n", error.c_str());
                std::exit(1);
            }
        }
        world.Scenes().CreateEmptyScene("bench");
        auto& cam = world.CreateObject("Camera");
        cam.GetTransform().SetPosition({0, 18, -30});
        cam.GetTransform().SetEulerAngles({32, 0, 0});
        cam.AddComponent<engine::Camera>();
        world.CreateObject("Sun").GetTransform().SetEulerAngles({50, -30, 0});
        world.FindObject("Sun")->AddComponent<engine::Light>();
        auto& ground = world.CreateObject("Ground");
        ground.GetTransform().SetLocalScale({100, 1, 100});
        ground.AddComponent<engine::MeshRenderer>()->SetMesh("plane");
    }
    void AddBoxes(int n) {
        const int side = static_cast<int>(std::ceil(std::sqrt(double(n))));
        for (int i = 0; i < n; ++i) {
            auto& o = world.CreateObject("Box");
            o.GetTransform().SetPosition({(i % side - side / 2) * 1.2f, 0.5f, (i / side) * 1.2f});
            auto* r = o.AddComponent<engine::MeshRenderer>();
            r->SetMesh(i % 3 ? "box" : "sphere");
            r->materials = {engine::Material{i % 2 ? engine::Color(0.9f, 0.3f, 0.2f)
                                                   : engine::Color(0.2f, 0.6f, 0.9f)}};
        }
    }
};

void BM_DrawFrame(benchmark::State& state) {
    Scene scene(true);
    scene.AddBoxes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Reading the frame back waits for the GPU to finish it.
        scene.render->CaptureFrame(scene.world.GetTime().FrameCount());
        scene.world.RunFrame(1.0 / 60);
    }
    state.counters["draw_calls"] = scene.render->LastStats().drawCalls;
}
BENCHMARK(BM_DrawFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Particles(benchmark::State& state) {
    Scene scene(true);
    for (int e = 0; e < 10; ++e) {
        auto& o = scene.world.CreateObject("Fx");
        o.GetTransform().SetPosition({(e - 5) * 3.0f, 1, 5});
        auto* fx = o.AddComponent<engine::ParticleEffect>();
        fx->maxParticles = static_cast<int>(state.range(0));
        fx->emissionRate = float(state.range(0));
        fx->lifetime = 1.0f;
        fx->Emit(static_cast<int>(state.range(0)));
    }
    for (auto _ : state) {
        scene.render->CaptureFrame(scene.world.GetTime().FrameCount());
        scene.world.RunFrame(1.0 / 60);
    }
    state.counters["particles"] = scene.render->LastStats().particles;
}
BENCHMARK(BM_Particles)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Draws offscreen unless told otherwise: the benchmark needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return bench_support::RunWithRatios(
        argc, argv,
        {{"A frame of 1,000 shapes against the 60 fps budget", "BM_DrawFrame/1000", "",
          kFrameBudgetNs},
         {"5,000 particles simulated and drawn against the 60 fps budget", "BM_Particles/500", "",
          kFrameBudgetNs}});
}
