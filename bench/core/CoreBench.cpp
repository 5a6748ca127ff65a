// The engine core's costs: dispatching Update, routines waiting on time, loading a scene file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "bench/support/RatioReporter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/routine/RoutineRunner.h"

namespace {

// Raised by both forms of operator new below, which replace the global ones for the whole program.
// A reading means something only as the difference between two moments.
size_t g_allocations = 0;

// Counts its own updates, so a benchmark can prove that the dispatch took place; speed gives the
// scene file a field to load.
class Ticker : public engine::Behaviour {
public:
    int ticks = 0;
    float speed = 1;

protected:
    void Update() override { ++ticks; }
};

// Reaches the protected frame callbacks through member pointers, keeping virtual dispatch.
struct CallbackAccess : engine::Behaviour {
    // Naming the inherited callback through the derived class passes the protected access check,
    // yet the pointer's type still belongs to Behaviour, so it can be called on a Behaviour of
    // another derived type.
    static constexpr void (engine::Behaviour::*update)() = &CallbackAccess::Update;
    static constexpr void (engine::Behaviour::*lateUpdate)() = &CallbackAccess::LateUpdate;
};

constexpr int kBehaviours = 10000;

// Behaviours alone: every other phase of the frame is empty.
void BM_UpdateDispatch(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < kBehaviours; ++i) world.CreateObject("T").AddComponent<Ticker>();
    // A frame outside the timed loop, so starting the new behaviours is not measured.
    world.RunFrame(1.0 / 60);
    engine::Time::SetTimeScale(0);  // no physics steps: Update and LateUpdate only
    // Taken after the warm-up frame and subtracted from each ticker's count. If it is 1 and 100
    // timed frames follow, each ticker ends at 101 and adds 100, which gives 10,000 updates per
    // frame.
    const int before = world.FindAll<Ticker>().front()->ticks;
    int64_t frames = 0;
    for (auto _ : state) {
        world.RunFrame(1.0 / 60);
        ++frames;
    }
    int updates = 0;
    for (Ticker* t : world.FindAll<Ticker>()) updates += t->ticks - before;
    state.counters["behaviours"] = kBehaviours;
    state.counters["updates_per_frame"] =
        static_cast<double>(updates) / static_cast<double>(frames);
}
BENCHMARK(BM_UpdateDispatch)->Unit(benchmark::kMicrosecond);

// Baseline: the same behaviours, called by a plain loop of virtual calls (Update, LateUpdate).
void BM_PlainVirtualLoop(benchmark::State& state) {
    engine::World world;
    std::vector<engine::Behaviour*> behaviours;
    for (int i = 0; i < kBehaviours; ++i)
        behaviours.push_back(world.CreateObject("T").AddComponent<Ticker>());
    for (auto _ : state) {
        // Two full passes, one per callback, instead of both calls on each object in turn.
        for (engine::Behaviour* b : behaviours) (b->*CallbackAccess::update)();
        for (engine::Behaviour* b : behaviours) (b->*CallbackAccess::lateUpdate)();
        // Makes the compiler treat the tick counts as observed, so it cannot merge or drop the
        // increments between iterations.
        benchmark::ClobberMemory();
    }
    state.counters["behaviours"] = static_cast<double>(behaviours.size());
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

// A million seconds is 60 million frames at this step, so the routine is still waiting when the
// benchmark ends.
engine::Routine WaitLong() {
    co_await engine::WaitSeconds(1e6f);
}

void BM_RoutinesWaitingOnTime(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < kBehaviours; ++i) engine::Scheduler::Run(WaitLong());
    world.RunFrame(1.0 / 60);
    size_t frames = 0;
    // Read after the first frame, so allocations made in creating and starting the routines are
    // left out.
    const size_t before = g_allocations;
    for (auto _ : state) {
        world.RunFrame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(frames);
    state.counters["routines"] = kBehaviours;
}
BENCHMARK(BM_RoutinesWaitingOnTime)->Unit(benchmark::kMicrosecond);

// Ids start at 1 while names start at Prop0; the comma goes before each object except the first,
// as JSON allows no trailing comma.
std::string ThousandObjectScene() {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < 1000; ++i) {
        if (i) s += ",";
        s +=
            R"({"id": )" + std::to_string(i + 1) + R"(, "name": "Prop)" + std::to_string(i) +
            R"(", "position": [1, 2, 3], "rotation": [0, 45, 0], "components": [{"type": "BenchTicker", "speed": 2.5}]})";
    }
    return s + "]}";
}

void BM_LoadThousandObjectScene(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "bladeline-bench-1000.json";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the first load.
    std::ofstream(path) << ThousandObjectScene();
    for (auto _ : state) {
        // Building and destroying the world happen with the clock paused; only the load is timed.
        // Each iteration gets a new world, so objects do not pile up.
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        state.ResumeTiming();
        engine::Scene* scene = world->Scenes().LoadNow(path.string(), -1);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        state.counters["objects_loaded"] = static_cast<double>(world->FindAll<Ticker>().size());
        world.reset();
        // The clock must be running again when the loop's next check is reached.
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadThousandObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

// The registered name is the component type written in the generated scene, and the two must stay
// equal.
BL_REGISTER_COMPONENT_AS(Ticker, "BenchTicker", t) {
    t.Field("speed", &Ticker::speed);
}

void* operator new(size_t size) {
    ++g_allocations;
    // malloc may return null for a size of zero, so one byte is requested instead; null then means
    // failure only.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The standard library's temporary buffers use the nothrow form: it must pair with free too.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
// Memory from the replacements above comes from malloc, so it must go back through free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    // The first limit is a ratio, twice the time of the plain loop; the second is a time, 20e6 ns
    // or 20 ms.
    return bench_support::RunWithRatios(
        argc, argv,
        {{"Update dispatch to 10,000 behaviours", "BM_UpdateDispatch", "BM_PlainVirtualLoop", 2.0},
         {"Loading a 1,000-object scene", "BM_LoadThousandObjectScene", "", 20e6}});
}
