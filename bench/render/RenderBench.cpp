// Drawing benchmarks on the offscreen GL context (run with SDL_VIDEODRIVER=offscreen where
// there is no display). A frame is timed to the end of the GPU's work: after each frame the
// benchmark waits for the GPU to finish (glFinish), reading nothing back. On a machine without a
// GPU Mesa's software rasteriser draws: the figures then measure it.
//   BM_DrawFrame/N      N lit, shadow-casting boxes and spheres (two materials) on a ground,
//                       540 x 960
//   BM_DrawLevel        a level's worth of repeated meshes: 300 props of five kinds and 30
//                       characters of seven parts each, on a ground
//   BM_DrawShowcase     the render_showcase sample scene
//   BM_Particles/N      ten effects of N particles each, warmed up to N live particles each
//                       (emission matched to the lifetime), simulated and drawn
// Each prints its frame's draw calls, GL state changes and triangles (shadow map included); the
// level also has a limit on its draw calls.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kFrameBudgetNs = 1e9 * kFrame;
constexpr int kLevelProps = 300;
constexpr int kLevelCharacters = 30;
constexpr double kLevelDrawCallLimit = 48;  // "a few dozen"
constexpr float kParticleLifetime = 1.0f;
constexpr int kParticleEffects = 10;

struct Scene {
    engine::World world;
    engine::RenderSystem* render = nullptr;

    Scene() {
        render = &world.AddSystem<engine::RenderSystem>(world);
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
    void MakeStage() {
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
    engine::SceneObject& Shape(const std::string& mesh, const glm::vec3& position,
                               const glm::vec3& scale, const engine::Color& color,
                               engine::Transform* parent = nullptr) {
        auto& o = world.CreateObject(mesh, parent);
        o.GetTransform().SetLocalPosition(position);
        o.GetTransform().SetLocalScale(scale);
        auto* r = o.AddComponent<engine::MeshRenderer>();
        r->SetMesh(mesh);
        r->materials = {engine::Material{color}};
        return o;
    }
    void AddBoxes(int n) {
        const int side = static_cast<int>(std::ceil(std::sqrt(double(n))));
        for (int i = 0; i < n; ++i)
            Shape(i % 3 ? "box" : "sphere", {(i % side - side / 2) * 1.2f, 0.5f, (i / side) * 1.2f},
                  glm::vec3(1),
                  i % 2 ? engine::Color(0.9f, 0.3f, 0.2f) : engine::Color(0.2f, 0.6f, 0.9f));
    }
    // Props of five kinds in four colours, and characters of rigid parts, spread over the ground.
    void AddLevel() {
        const engine::Color colors[] = {
            {0.8f, 0.55f, 0.3f}, {0.45f, 0.5f, 0.55f}, {0.3f, 0.7f, 0.35f}, {0.85f, 0.8f, 0.4f}};
        for (int i = 0; i < kLevelProps; ++i) {
            const glm::vec3 at((i % 20 - 10) * 2.0f, 0, (i / 20) * 2.5f - 5);
            const engine::Color& color = colors[i % 4];
            switch (i % 5) {
                case 0:
                    Shape("box", at + glm::vec3(0, 0.5f, 0), glm::vec3(1), color);  // crate
                    break;
                case 1:
                    Shape("cylinder", at + glm::vec3(0, 0.6f, 0), {0.7f, 1.2f, 0.7f}, color);
                    break;
                case 2:
                    Shape("sphere", at + glm::vec3(0, 0.4f, 0), glm::vec3(0.8f), color);  // rock
                    break;
                case 3:
                    Shape("cone", at + glm::vec3(0, 1.5f, 0), {1.2f, 2, 1.2f}, color);  // tree
                    break;
                default:
                    Shape("capsule", at + glm::vec3(0, 1, 0), {0.5f, 1, 0.5f}, color);  // post
                    break;
            }
        }
        for (int c = 0; c < kLevelCharacters; ++c) {
            auto& body = world.CreateObject("Character");
            body.GetTransform().SetPosition({(c % 10 - 5) * 3.0f + 1, 0, (c / 10) * 8.0f});
            engine::Transform* t = &body.GetTransform();
            const engine::Color skin(0.95f, 0.75f, 0.6f);
            const engine::Color cloth =
                c % 2 ? engine::Color(0.8f, 0.2f, 0.2f) : engine::Color(0.2f, 0.3f, 0.8f);
            Shape("sphere", {0, 1.7f, 0}, glm::vec3(0.4f), skin, t);              // head
            Shape("box", {0, 1.1f, 0}, {0.5f, 0.7f, 0.3f}, cloth, t);             // torso
            Shape("capsule", {-0.35f, 1.1f, 0}, {0.15f, 0.35f, 0.15f}, skin, t);  // arms
            Shape("capsule", {0.35f, 1.1f, 0}, {0.15f, 0.35f, 0.15f}, skin, t);
            Shape("capsule", {-0.12f, 0.4f, 0}, {0.18f, 0.4f, 0.18f}, cloth, t);  // legs
            Shape("capsule", {0.12f, 0.4f, 0}, {0.18f, 0.4f, 0.18f}, cloth, t);
            Shape("box", {0.5f, 1.2f, 0.3f}, {0.05f, 0.8f, 0.05f}, {0.9f, 0.9f, 0.95f},
                  t);  // sword
        }
    }
    // One frame, to the end of the GPU's work.
    void Frame() {
        world.RunFrame(kFrame);
        render->WaitForGpu();
    }
    void Report(benchmark::State& state) const {
        const engine::RenderSystem::Stats& s = render->LastStats();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["state_changes"] = s.stateChanges;
        state.counters["triangles"] = s.triangles;
        state.counters["meshes"] = s.meshes;
    }
};

void BM_DrawFrame(benchmark::State& state) {
    Scene scene;
    scene.MakeStage();
    scene.AddBoxes(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Frame();
    scene.Report(state);
}
BENCHMARK(BM_DrawFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_DrawLevel(benchmark::State& state) {
    Scene scene;
    scene.MakeStage();
    scene.AddLevel();
    for (auto _ : state) scene.Frame();
    scene.Report(state);
}
BENCHMARK(BM_DrawLevel)->Unit(benchmark::kMillisecond);

void BM_DrawShowcase(benchmark::State& state) {
    Scene scene;
    scene.world.Scenes().SetContentRoot(BLADELINE_CONTENT_DIR);
    if (!scene.world.Scenes().LoadNow(
            std::string(BLADELINE_CONTENT_DIR) + "/samples/render_showcase.json", -1)) {
        state.SkipWithError("render_showcase.json did not load");
        return;
    }
    for (auto _ : state) scene.Frame();
    scene.Report(state);
}
BENCHMARK(BM_DrawShowcase)->Unit(benchmark::kMillisecond);

void BM_Particles(benchmark::State& state) {
    Scene scene;
    scene.MakeStage();
    const int perEffect = static_cast<int>(state.range(0));
    for (int e = 0; e < kParticleEffects; ++e) {
        auto& o = scene.world.CreateObject("Fx");
        o.GetTransform().SetPosition({(e - 5) * 3.0f, 1, 5});
        auto* fx = o.AddComponent<engine::ParticleEffect>();
        // Births match deaths: `perEffect` alive once the first lifetime has passed. The cap
        // leaves a frame's births of room, so emission is never blocked.
        fx->emissionRate = perEffect / kParticleLifetime;
        fx->lifetime = kParticleLifetime;
        fx->maxParticles = perEffect + perEffect / 10;
    }
    const int warmUpFrames = static_cast<int>(2 * kParticleLifetime / kFrame);
    for (int i = 0; i < warmUpFrames; ++i) scene.world.RunFrame(kFrame);
    double live = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Frame();
        live += scene.render->LastStats().particles;
        ++frames;
    }
    state.counters["particles_live"] = frames ? live / static_cast<double>(frames) : 0;
    scene.Report(state);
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
         {"A level of 300 props and 30 characters against the 60 fps budget", "BM_DrawLevel", "",
          kFrameBudgetNs},
         {"The level's draw calls against a limit", "BM_DrawLevel", "", kLevelDrawCallLimit,
          "draw_calls", ""},
         {"5,000 particles simulated and drawn against the 60 fps budget", "BM_Particles/500", "",
          kFrameBudgetNs}});
}
