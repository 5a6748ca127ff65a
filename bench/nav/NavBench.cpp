// Navigation: building the mesh of a 100 × 100 m level, and 30 agents updating per frame.
//
// The level: a floor, a low wall round it, 60 boxes of different sizes (crates and
// pillars), 8 long walls, and 4 ramps up to platforms. The build is the full one a level
// load does when the cache misses: collecting the static colliders, Recast and Detour.
// The agents chase targets across the level and pick a new one on arrival.
#include <random>

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"

namespace {

constexpr float kLevel = 100.0f;
constexpr int kAgents = 30;
constexpr double kBuildLimitNs = 250e6;   // a level load may spend a quarter second on it
constexpr double kAgentsLimitNs = 1.0e6;  // 30 agents in a millisecond of a 16.7 ms frame

void Box(engine::World& w, const glm::vec3& pos, const glm::vec3& size, float yaw = 0,
         float pitch = 0) {
    engine::SceneObject& o = w.CreateObject("Box");
    o.GetTransform().SetPosition(pos);
    o.GetTransform().SetEulerAngles({pitch, yaw, 0});
    o.AddComponent<engine::BoxCollider>()->SetSize(size);
}

struct Level {
    engine::World world;
    engine::NavSystem* nav;
    std::mt19937 rng{11};

    Level() {
        engine::PhysicsLayers::Current().Reset();
        world.AddSystem<engine::PhysicsSystem>(world);
        nav = &world.AddSystem<engine::NavSystem>(world);
        world.CreateObject("Nav").AddComponent<engine::NavMeshSettings>();
        Box(world, {0, -0.5f, 0}, {kLevel, 1, kLevel});
        for (int side = 0; side < 4; ++side) {
            const float a = side * 90.0f;
            const glm::vec3 out =
                glm::vec3(std::sin(glm::radians(a)), 0, std::cos(glm::radians(a))) * (kLevel / 2);
            Box(world, out + glm::vec3(0, 0.5f, 0), {kLevel, 1, 0.5f}, a);
        }
        std::uniform_real_distribution<float> at(-45, 45), size(0.8f, 4), turn(0, 90);
        for (int i = 0; i < 60; ++i) {
            const float h = size(rng);
            Box(world, {at(rng), h / 2, at(rng)}, {size(rng), h, size(rng)}, turn(rng));
        }
        for (int i = 0; i < 8; ++i) Box(world, {at(rng), 1.5f, at(rng)}, {20, 3, 0.6f}, turn(rng));
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 p(-30 + 20 * i, 0, 35);
            Box(world, p + glm::vec3(0, 1.5f, 4), {6, 3, 4});               // a platform
            Box(world, p + glm::vec3(0, 0.75f, -1), {3, 0.2f, 7}, 0, -25);  // its ramp
        }
    }

    glm::vec3 RandomPoint() {
        std::uniform_real_distribution<float> at(-45, 45);
        glm::vec3 p;
        while (!nav->Mesh()->SamplePosition({at(rng), 0, at(rng)}, 1, p)) {
        }
        return p;
    }
};

void BM_NavMeshBuild(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        const auto* settings = level.world.FindFirst<engine::NavMeshSettings>();
        const std::vector<glm::vec3> triangles = level.nav->CollectGeometry(*settings, nullptr);
        std::string error;
        auto mesh = engine::NavMesh::Build(triangles, engine::NavBuildSettings{}, error);
        if (!mesh) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(mesh);
        state.counters["polygons"] = mesh ? mesh->PolygonCount() : 0;
        state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
    }
}

void BM_Agents30(benchmark::State& state) {
    Level level;
    level.nav->Rebuild();
    std::vector<engine::NavAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        engine::SceneObject& o = level.world.CreateObject("Agent");
        o.GetTransform().SetPosition(level.RandomPoint());
        auto* a = o.AddComponent<engine::NavAgent>();
        a->SetDestination(level.RandomPoint());
        agents.push_back(a);
    }
    int arrivals = 0;
    for (auto _ : state) {
        for (engine::NavAgent* a : agents)
            if (a->Arrived()) {
                a->SetDestination(level.RandomPoint());
                ++arrivals;
            }
        level.nav->UpdateAgents(1.0f / 60);
    }
    state.counters["agents"] = static_cast<double>(agents.size());
    state.counters["arrivals"] = arrivals;
}

BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Agents30)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(
        argc, argv,
        {{"navigation mesh of a 100 x 100 m level", "BM_NavMeshBuild", "", kBuildLimitNs},
         {"30 agents, one frame", "BM_Agents30", "", kAgentsLimitNs}});
}
