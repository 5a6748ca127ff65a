// The main thread's cost of cutting a scene object: a synchronous cut (copy, cut, two halves with
// hulls and bodies) against an asynchronous one, whose cut runs on the worker thread so the main
// thread pays only for the request (copying the mesh) and the completion (making the halves).
// The limit: for a mesh of thousands of triangles the asynchronous path's main-thread time is at
// most kAsyncShareLimit of the synchronous cut's. (For a 12-triangle crate the cut itself is a
// few microseconds and the halves' making dominates either way: there the figures are shown
// without a limit.)

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/slice/AsyncSliceable.h"
#include "engine/slice/SliceSystem.h"
#include "engine/slice/Sliceable.h"
#include "tests/slice/SliceTestMeshes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kAsyncShareLimit = 0.5;
constexpr size_t kLargeMeshTriangles = 1000;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Argument 0: the 12-triangle box primitive (a crate); 4: an icosphere of 5,120 triangles.
std::shared_ptr<const engine::MeshData> PropMesh(int64_t arg) {
    if (arg == 0) return engine::Primitives::ByName("box");
    return std::make_shared<const engine::MeshData>(
        slicetest::MakeIcosphere(0.5f, static_cast<int>(arg)));
}

struct PropWorld {
    engine::World world;
    engine::PhysicsSystem& physics = world.AddSystem<engine::PhysicsSystem>(world);
    engine::SliceSystem& slicing = world.AddSystem<engine::SliceSystem>(world);

    template <class Sliceable>
    engine::SceneObject& Prop(const std::shared_ptr<const engine::MeshData>& mesh) {
        engine::SceneObject& prop = world.CreateObject("Prop");
        prop.AddComponent<engine::MeshRenderer>()->SetMesh(mesh);
        prop.AddComponent<engine::BoxCollider>();
        prop.AddComponent<engine::RigidBody>();
        prop.AddComponent<Sliceable>();
        return prop;
    }
    void Clear(engine::SceneObject& prop, const engine::ObjectSliceResult& result) {
        for (const engine::Ref<engine::SceneObject>& half : {result.negative, result.positive})
            if (half) world.DestroyImmediate(*half);
        world.DestroyImmediate(prop);
    }
};

const engine::Plane kPlane = engine::Plane::FromNormalAndDistance({0.3f, 1.0f, 0.2f}, 0.05f);

void BM_SliceObjectSync(benchmark::State& state) {
    PropWorld scene;
    const auto mesh = PropMesh(state.range(0));
    std::vector<double> microseconds;
    for (auto _ : state) {
        engine::SceneObject& prop = scene.Prop<engine::Sliceable>(mesh);
        const Clock::time_point start = Clock::now();
        const engine::ObjectSliceResult result =
            prop.GetComponent<engine::Sliceable>()->Slice(kPlane);
        microseconds.push_back(MicrosecondsSince(start));
        if (!result.WasCut()) state.SkipWithError("not cut");
        scene.Clear(prop, result);
    }
    state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
    state.counters["main_thread_us"] = Median(microseconds);
}
BENCHMARK(BM_SliceObjectSync)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_SliceObjectAsync(benchmark::State& state) {
    PropWorld scene;
    const auto mesh = PropMesh(state.range(0));
    std::vector<double> request, completion, sync;
    for (auto _ : state) {
        engine::SceneObject& prop = scene.Prop<engine::AsyncSliceable>(mesh);
        engine::ObjectSliceResult result;
        Clock::time_point start = Clock::now();
        prop.GetComponent<engine::AsyncSliceable>()->SliceAsync(
            kPlane, 1, [&](const engine::ObjectSliceResult& r) { result = r; });
        request.push_back(MicrosecondsSince(start));
        // The rest of a frame, long enough for the worker to finish first (busy, as a frame is,
        // so the main thread's caches and clock stay warm).
        const Clock::time_point frameEnd = Clock::now() + std::chrono::milliseconds(4);
        while (Clock::now() < frameEnd) benchmark::ClobberMemory();
        start = Clock::now();
        scene.slicing.CompletePending();
        completion.push_back(MicrosecondsSince(start));
        if (!result.WasCut()) state.SkipWithError("not cut");
        scene.Clear(prop, result);
    }
    // The same cut done synchronously, for the share.
    for (int i = 0; i < 50; ++i) {
        engine::SceneObject& prop = scene.Prop<engine::Sliceable>(mesh);
        const Clock::time_point start = Clock::now();
        const engine::ObjectSliceResult result =
            prop.GetComponent<engine::Sliceable>()->Slice(kPlane);
        sync.push_back(MicrosecondsSince(start));
        scene.Clear(prop, result);
    }
    const double mainThread = Median(request) + Median(completion);
    state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
    state.counters["request_us"] = Median(request);
    state.counters["completion_us"] = Median(completion);
    state.counters["main_thread_us"] = mainThread;
    state.counters["sync_us"] = Median(sync);
    if (mesh->TriangleCount() >= kLargeMeshTriangles) {
        state.counters["limit"] = kAsyncShareLimit;
        state.counters["vs_limit"] = mainThread / Median(sync) / kAsyncShareLimit;
    }
}
BENCHMARK(BM_SliceObjectAsync)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
