// Cuts during play: the props course sample (the player, enemies, traps, props) runs on the
// engine's systems with 1/60 s frames, and from its second second on a crate is cut on the worker
// about four times a second, as the sword cuts it (the crates are placed in frames between the
// cuts, as level content). Each frame is timed whole and sorted by its place in a cut's life:
// phase0 requests the cut, phase1 runs while the worker cuts, phase2 makes the halves; frames that
// remove faded pieces are timed apart (removal_us); the other frames give the median frame. The
// limit: the median frame of each phase stays under kSpikeLimit times the median frame
// (cut_vs_median). The worst frames are shown beside the worst frame without a cut, which tells how
// much of a spike is the machine's own noise. `live_bodies` is the most bodies alive at once: the
// pieces fade out and go, so it stays bounded however long the cutting goes on.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/camera/CameraSystem.h"
#include "engine/content/SceneBuilder.h"
#include "engine/content/SceneDesc.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/slice/AsyncSliceable.h"
#include "engine/slice/Plane.h"
#include "engine/slice/SliceSystem.h"
#include "engine/tween/TweenSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSpikeLimit = 2.0;
constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60;
// Not a divisor of the pieces' lifetime in frames, so their removals fall outside the cut's own
// frames and are timed apart (removal_us).
constexpr int kFramesBetweenCuts = 14;
constexpr int kCuts = 200;
constexpr const char* kCourse = BLADELINE_CONTENT_DIR "/samples/props_course.json";
constexpr const char* kCrate = R"({"objects": [{"template": "prop_crate"}]})";

struct CourseWorld {
    CourseWorld() {
        world.Scenes().SetContentRoot(BLADELINE_CONTENT_DIR);
        world.AddSystem<engine::InputSystem>(world);
        world.AddSystem<engine::PhysicsSystem>(world);
        world.AddSystem<engine::NavSystem>(world);
        world.AddSystem<engine::SliceSystem>(world);
        world.AddSystem<engine::AnimationSystem>(world);
        world.AddSystem<engine::TweenSystem>(world);
        world.AddSystem<engine::CameraSystem>(world);
        loaded = world.Scenes().LoadNow(kCourse, -1) != nullptr &&
                 !engine::SceneFile::Parse(kCrate, "crate.json", crate,
                                           BLADELINE_CONTENT_DIR "/templates");
        crates = &world.Scenes().CreateEmptyScene("crates");
    }
    // A crate on the ground ahead of the course's start (the level's content, made in advance).
    engine::Ref<engine::SceneObject> Drop(int n) {
        std::vector<engine::SceneObject*> made;
        if (engine::SceneBuilder::Build(world, crate, crates, nullptr, &made) || made.empty())
            return {};
        made.front()->GetTransform().SetPosition(CrateSpot(n));
        return made.front();
    }
    // The sword's request: a cut through the crate's middle, on the worker.
    static void Cut(engine::SceneObject& prop, int sliceId) {
        const glm::vec3 middle = prop.GetTransform().Position() + glm::vec3(0, 0.5f, 0);
        prop.GetComponent<engine::AsyncSliceable>()->SliceAsync(
            engine::Plane::FromNormalAndPoint({0.2f, 1.0f, 0.3f}, middle), sliceId);
    }
    static glm::vec3 CrateSpot(int n) {
        return {-1.0f + 0.5f * static_cast<float>(n % 5), 0.0f, 1.5f};
    }

    engine::World world;
    engine::SceneDesc crate;
    engine::Scene* crates = nullptr;
    bool loaded = false;
};

double Max(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_CutDuringPlay(benchmark::State& state) {
    for (auto _ : state) {
        CourseWorld course;
        if (!course.loaded) {
            state.SkipWithError("the props course does not load");
            return;
        }
        // Frames by their place in a cut's life: 0 requests it, 1 runs while the worker cuts,
        // kCompletionDelayFrames makes the halves; -1 is a frame with no cut on its way.
        std::vector<std::vector<double>> byPhase(engine::SliceSystem::kCompletionDelayFrames + 1);
        std::vector<double> plain, removals;
        size_t liveBodies = 0, bodiesBefore = 0;
        int cuts = 0;
        int lastRequest = -1000;
        engine::Ref<engine::SceneObject> next = course.Drop(0);
        const int totalFrames = kWarmUpFrames + kCuts * kFramesBetweenCuts + 4;
        for (int frame = 0; frame < totalFrames; ++frame) {
            const int sinceWarmUp = frame - kWarmUpFrames;
            const bool requests =
                sinceWarmUp >= 0 && sinceWarmUp % kFramesBetweenCuts == 0 && cuts < kCuts && next;
            if (requests) lastRequest = frame;
            const Clock::time_point start = Clock::now();
            if (requests) course.Cut(*next.Get(), ++cuts);
            course.world.RunFrame(kFrameTime);
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            const size_t bodies = course.world.FindAll<engine::RigidBody>().size();
            const int phase = frame - lastRequest;
            if (phase < static_cast<int>(byPhase.size()))
                byPhase[static_cast<size_t>(phase)].push_back(us);
            else if (bodies < bodiesBefore)
                removals.push_back(us);
            else if (frame >= kWarmUpFrames)
                plain.push_back(us);
            liveBodies = std::max(liveBodies, bodies);
            bodiesBefore = bodies;
            // The next crate arrives between cuts, in a frame of its own.
            if (sinceWarmUp >= 0 && sinceWarmUp % kFramesBetweenCuts == kFramesBetweenCuts / 2)
                next = course.Drop(cuts);
        }
        const double median = Median(plain);
        double worstPhase = 0, worstCut = 0;
        for (size_t phase = 0; phase < byPhase.size(); ++phase) {
            const double m = Median(byPhase[phase]);
            worstPhase = std::max(worstPhase, m);
            worstCut = std::max(worstCut, Max(byPhase[phase]));
            state.counters["phase" + std::to_string(phase) + "_us"] = m;
        }
        state.counters["removal_us"] = Median(removals);
        state.counters["cuts"] = cuts;
        state.counters["median_frame_us"] = median;
        state.counters["worst_cut_frame_us"] = worstCut;
        state.counters["worst_plain_frame_us"] = Max(plain);
        state.counters["cut_vs_median"] = worstPhase / median;
        state.counters["limit"] = kSpikeLimit;
        state.counters["live_bodies"] = static_cast<double>(liveBodies);
    }
}
BENCHMARK(BM_CutDuringPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
