// The main thread's cost of cutting a scene object: a synchronous cut (copy, cut, two halves with
// hulls and bodies) against an asynchronous one, whose cut, halves' meshes and collision hulls
// are made on the worker thread, so the main thread pays for the request and for handing the
// results to the halves when they are due (SliceSystem::kCompletionDelayFrames frames later).
//
// The frames in between are busy (the main thread works, as a game frame does). The second
// argument 1 also keeps every core busy with other threads for the whole run, as a phone's cores
// are shared with the renderer and the system: the asynchronous cost must not grow with the load.
// The limit: an asynchronous cut of the 5,120-triangle mesh costs the main thread at most
// kAsyncLimitUs, idle or loaded. (For the 12-triangle crate the halves' making dominates either
// way: there the figures are shown without a limit.) `waits` counts the cuts whose worker had
// not finished when they were due, which the main thread then waited for.

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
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

constexpr double kAsyncLimitUs = 100.0;
constexpr size_t kLargeMeshTriangles = 1000;
constexpr auto kFrameWork = std::chrono::milliseconds(8);  // the main thread's work of a frame
constexpr float kPhysicsStep = 0.02f;                      // s

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The cores this process may run on (a `taskset` narrows them); hardware_concurrency counts
// every core of the machine.
unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Keeps every core busy with spinning threads while it lives.
class BusyCores {
public:
    explicit BusyCores(bool on) {
        if (!on) return;
        const unsigned cores = UsableCores();
        for (unsigned i = 0; i < cores; ++i)
            _threads.emplace_back([this] {
                volatile uint64_t spin = 0;
                while (!_stop.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    }
    ~BusyCores() {
        _stop = true;
        for (std::thread& t : _threads) t.join();
    }
    size_t Count() const { return _threads.size(); }

private:
    std::atomic<bool> _stop{false};
    std::vector<std::thread> _threads;
};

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
        // A prop of a level has been in the physics world since the level loaded: one step puts
        // it there, so a cut pays for the halves' bodies only, as in play.
        physics.OnFixedStep(kPhysicsStep);
        physics.OnAfterFixedStep();
        return prop;
    }
    void Clear(engine::SceneObject& prop, const engine::ObjectSliceResult& result) {
        for (const engine::Ref<engine::SceneObject>& half : {result.negative, result.positive})
            if (half) world.DestroyImmediate(*half);
        world.DestroyImmediate(prop);
    }
};

const engine::Plane kPlane = engine::Plane::FromNormalAndDistance({0.3f, 1.0f, 0.2f}, 0.05f);

void WorkAFrame() {
    const Clock::time_point end = Clock::now() + kFrameWork;
    while (Clock::now() < end) benchmark::ClobberMemory();
}

double SyncCutMicroseconds(PropWorld& scene, const std::shared_ptr<const engine::MeshData>& mesh,
                           bool& cut) {
    engine::SceneObject& prop = scene.Prop<engine::Sliceable>(mesh);
    const Clock::time_point start = Clock::now();
    const engine::ObjectSliceResult result = prop.GetComponent<engine::Sliceable>()->Slice(kPlane);
    const double us = MicrosecondsSince(start);
    cut = result.WasCut();
    scene.Clear(prop, result);
    return us;
}

void BM_SliceObjectSync(benchmark::State& state) {
    const BusyCores busy(state.range(1) != 0);
    PropWorld scene;
    const auto mesh = PropMesh(state.range(0));
    std::vector<double> microseconds;
    int cuts = 0;
    for (auto _ : state) {
        bool cut = false;
        microseconds.push_back(SyncCutMicroseconds(scene, mesh, cut));
        cuts += cut;
    }
    state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
    state.counters["cuts"] = cuts;
    state.counters["busy_threads"] = static_cast<double>(busy.Count());
    state.counters["main_thread_us"] = Median(microseconds);
}
BENCHMARK(BM_SliceObjectSync)
    ->Args({0, 0})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_SliceObjectAsync(benchmark::State& state) {
    const BusyCores busy(state.range(1) != 0);
    PropWorld scene;
    const auto mesh = PropMesh(state.range(0));
    std::vector<double> request, completion, total, sync;
    int cuts = 0, waits = 0;
    for (auto _ : state) {
        engine::SceneObject& prop = scene.Prop<engine::AsyncSliceable>(mesh);
        engine::ObjectSliceResult result;
        Clock::time_point start = Clock::now();
        prop.GetComponent<engine::AsyncSliceable>()->SliceAsync(
            kPlane, 1, [&](const engine::ObjectSliceResult& r) { result = r; });
        request.push_back(MicrosecondsSince(start));
        // The rest of the request's frame and the frames up to the one the cut is due in.
        for (int frame = 1; frame < engine::SliceSystem::kCompletionDelayFrames; ++frame) {
            WorkAFrame();
            scene.slicing.OnFrameBegin();
        }
        WorkAFrame();
        waits += scene.slicing.UnfinishedCount() > 0;
        start = Clock::now();
        scene.slicing.OnFrameBegin();
        completion.push_back(MicrosecondsSince(start));
        total.push_back(request.back() + completion.back());
        if (!result.WasCut()) state.SkipWithError("not cut");
        cuts += result.WasCut();
        scene.Clear(prop, result);
    }
    // The same cut done synchronously, for the share.
    for (int i = 0; i < 50; ++i) {
        bool cut = false;
        sync.push_back(SyncCutMicroseconds(scene, mesh, cut));
    }
    const double mainThread = Median(total);
    state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
    state.counters["cuts"] = cuts;
    state.counters["waits"] = waits;
    state.counters["busy_threads"] = static_cast<double>(busy.Count());
    state.counters["request_us"] = Median(request);
    state.counters["completion_us"] = Median(completion);
    state.counters["main_thread_us"] = mainThread;
    state.counters["sync_us"] = Median(sync);
    state.counters["share_of_sync"] = mainThread / Median(sync);
    if (mesh->TriangleCount() >= kLargeMeshTriangles) {
        state.counters["limit_us"] = kAsyncLimitUs;
        state.counters["vs_limit"] = mainThread / kAsyncLimitUs;
    }
}
BENCHMARK(BM_SliceObjectAsync)
    ->Args({0, 0})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
