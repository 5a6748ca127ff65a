// The tween system's cost per frame: many move tweens advanced through the system, against the
// same eased moves written by a plain loop.
//
// The limit is 3x: a tween is a general object, and per frame each one checks that its target
// still lives (a handle lookup), reaches its kind's code through a virtual call, runs its delay
// and loop bookkeeping and sets the value through a std::function; the plain loop does none of
// that. Measured 2.5x to 2.75x on the development machine; the limit leaves room for noise and
// catches a change that makes the per-tween path heavier.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr int kTweens = 10000;
constexpr double kFrame = 1.0 / 60;
constexpr float kDuration = 1e6f;  // never ends during the run
constexpr double kLimit = 3.0;

std::vector<engine::Transform*> MakeTransforms(engine::World& world) {
    std::vector<engine::Transform*> transforms;
    for (int i = 0; i < kTweens; ++i) transforms.push_back(&world.CreateObject("T").GetTransform());
    return transforms;
}

void BM_TweenSystemAdvance(benchmark::State& state) {
    engine::World world;
    auto& system = world.AddSystem<engine::TweenSystem>(world);
    for (engine::Transform* t : MakeTransforms(world))
        engine::Tweens::Move(*t, {10, 0, 5}, kDuration).SetEase(engine::Ease::InOutSine);
    system.Advance(kFrame, kFrame);
    for (auto _ : state) system.Advance(kFrame, kFrame);
    state.counters["tweens_active"] = system.ActiveCount();
}
BENCHMARK(BM_TweenSystemAdvance)->Unit(benchmark::kMicrosecond);

// Baseline: the same moves written by a plain loop over plain records (each with its own
// clock, ends and ease), as code without a tween system would do them.
void BM_PlainEasedMoves(benchmark::State& state) {
    engine::World world;
    struct Move {
        engine::Transform* transform;
        glm::vec3 from, to;
        double elapsed;
        float duration;
        engine::Ease ease;
    };
    std::vector<Move> moves;
    for (engine::Transform* t : MakeTransforms(world))
        moves.push_back({t, t->Position(), {10, 0, 5}, 0, kDuration, engine::Ease::InOutSine});
    for (auto _ : state) {
        for (Move& m : moves) {
            m.elapsed += kFrame;
            const float e = engine::EaseValue(m.ease, static_cast<float>(m.elapsed / m.duration));
            m.transform->SetPosition(glm::mix(m.from, m.to, e));
        }
    }
    state.counters["moves"] = static_cast<double>(moves.size());
}
BENCHMARK(BM_PlainEasedMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(argc, argv,
                                        {{"tween system against plain eased moves",
                                          "BM_TweenSystemAdvance", "BM_PlainEasedMoves", kLimit}});
}
