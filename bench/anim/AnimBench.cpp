// The animation pass's cost per frame: a crowd of animators, each playing a three-curve clip
// and checking its transitions, against a fixed budget per frame.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/RatioReporter.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace {

// At 1,000 animators the budget leaves about 1.67 microseconds for each one.
constexpr int kAnimators = 1000;
constexpr float kFrame = 1.0f / 60;
// A tenth of a 60 Hz frame for a thousand animated characters.
constexpr double kBudgetNs = 1.667e6;

// Builds the controller the whole crowd shares as a template. Both transitions leave Walk, and
// nothing in this benchmark sets Attack or Speed, so the animators keep evaluating the conditions
// while they play.
engine::AnimatorController Controller() {
    engine::AnimationClip walk;
    walk.name = "Walk";
    walk.loop = true;
    walk.length = 1;
    for (const char* path : {"Body", "Arm", "Arm/Sword"}) {
        engine::ClipCurve c;
        c.path = path;
        // The path is wrapped in a std::string because comparing two char pointers would compare
        // addresses, not text.
        c.property = std::string(path) == "Body" ? engine::ClipProperty::Position
                                                 : engine::ClipProperty::Rotation;
        c.interpolation = engine::CurveInterpolation::Smooth;
        // The first and last keys are equal and lie at 0 and at the clip's length of 1, so the
        // loop wraps without a jump.
        c.keys = {{0, {0, 0, 0}},
                  {0.25f, {10, 20, 0}},
                  {0.5f, {0, 40, 0}},
                  {0.75f, {-10, 20, 0}},
                  {1, {0, 0, 0}}};
        walk.curves.push_back(c);
    }
    engine::AnimatorController controller;
    controller.parameters = {{"Speed", engine::AnimatorParameterType::Float},
                             {"Attack", engine::AnimatorParameterType::Trigger}};
    controller.clips = {walk};
    controller.states = {{"Walk", "Walk"}, {"Attack", ""}};
    engine::AnimatorTransitionDesc attack;
    attack.from = "Walk";
    attack.to = "Attack";
    attack.conditions = {{"Attack", engine::ConditionMode::If}};
    engine::AnimatorTransitionDesc stop;
    stop.from = "Walk";
    stop.to = "Attack";
    stop.conditions = {{"Speed", engine::ConditionMode::Less, -1}};
    controller.transitions = {attack, stop};
    return controller;
}

void BM_AnimatorCrowd(benchmark::State& state) {
    engine::World world;
    auto& system = world.AddSystem<engine::AnimationSystem>(world);
    const engine::AnimatorController controller = Controller();
    for (int i = 0; i < kAnimators; ++i) {
        engine::SceneObject& o = world.CreateObject("Character");
        // The children's names and nesting must match the curve paths: Body, Arm, and Sword under
        // Arm.
        world.CreateObject("Body", &o.GetTransform());
        engine::SceneObject& arm = world.CreateObject("Arm", &o.GetTransform());
        world.CreateObject("Sword", &arm.GetTransform());
        // Switched off while the animator is added, so that the object becomes active with its
        // controller already assigned.
        o.SetActive(false);
        o.AddComponent<engine::Animator>()->controller = controller;
        o.SetActive(true);
    }
    // One untimed pass first, to keep first-use work out of the measurement.
    system.Advance(kFrame, kFrame);
    // Calls the system directly instead of running a world frame, so the other phases are not
    // timed.
    for (auto _ : state) system.Advance(kFrame, kFrame);
    state.counters["animators"] = static_cast<double>(world.FindAll<engine::Animator>().size());
}
BENCHMARK(BM_AnimatorCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The limit is in nanoseconds, although the benchmark displays microseconds: 1/60 s is 16.67
    // ms, and a tenth of that is 1.667e6 ns.
    return bench_support::RunWithRatios(
        argc, argv,
        {{"1000 animators against a tenth of a frame", "BM_AnimatorCrowd", "", kBudgetNs}});
}
