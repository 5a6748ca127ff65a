// Camera shake: bounded by its settings, fading with its trauma, never felt by the rig it rides
// on, deterministic, and traced.

#include <gtest/gtest.h>

#include "engine/camera/CameraShake.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/FreeLookRig.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::CameraShake;
using engine::FreeLookRig;

// Two damped rigs following one moving target; only the first shakes.
struct ShakeWorld {
    // Both rigs get the same target and settings, so whatever sets them apart is the shake alone.
    ShakeWorld() {
        tw.World().AddSystem<engine::CameraSystem>(tw.World());
        tw.World().GetTrace().KeepInMemory();
        target = &tw.Create("Player").GetTransform();
        for (FreeLookRig** rig : {&shaken, &steady}) {
            *rig = tw.Create("Rig").AddComponent<FreeLookRig>();
            (*rig)->follow = target;
            (*rig)->lookAt = target;
            (*rig)->damping = 0.2f;
        }
        shake = shaken->GetObject().AddComponent<CameraShake>();
    }
    void Step() {
        // The target keeps moving so that the damped rigs are still catching up. If the shake
        // leaked into the position the damping starts from, the shaken rig would drift away from
        // the steady one.
        target->SetPosition(target->Position() + glm::vec3(0.1f, 0, 0.05f));
        tw.Step();
    }
    glm::vec3 Offset() const {
        return shaken->GetTransform().Position() - steady->GetTransform().Position();
    }

    testing_support::TestWorld tw;
    engine::Transform* target;
    FreeLookRig* shaken;
    FreeLookRig* steady;
    CameraShake* shake;
};

}  // namespace

TEST(CameraShakeTest, ShakesWithinItsReachFadesAndLeavesTheRigUntouched) {
    ShakeWorld w;
    w.Step();
    w.shake->Shake(0.6f);
    w.shake->Shake(0.6f);
    EXPECT_EQ(w.shake->Trauma(), 1.0f) << "trauma is capped";
    float largest = 0;
    int frames = 0;
    // The limit of 600 frames ends the loop if trauma does not run out; the check on the frame
    // count then fails instead of the test hanging.
    while (w.shake->IsShaking() && frames < 600) {
        w.Step();
        ++frames;
        const float offset = glm::length(w.Offset());
        largest = std::max(largest, offset);
        // A hair of slack, since the offset is the difference of two rounded positions.
        EXPECT_LE(offset, w.shake->maxOffset * 1.001f) << "frame " << frames;
    }
    EXPECT_GT(largest, w.shake->maxOffset * 0.3f) << "a full shake is seen";
    // At 60 frames a second, a decay of 2 would mean 30 frames, give or take 2.
    EXPECT_NEAR(frames, 60 / w.shake->decay, 2) << "trauma 1 lasts 1/decay seconds";
    w.Step();
    EXPECT_EQ(w.shaken->GetTransform().Position(), w.steady->GetTransform().Position())
        << "with the shake over the shaken rig is exactly where the steady one is";
    // Both calls are traced, even the second one, of which only 0.4 fitted under the cap.
    EXPECT_EQ(w.tw.Events("shake").size(), 2u);
}

TEST(CameraShakeTest, GameCodeSeesTheSteadyPoseAndHitStopsDoNotHoldTheShake) {
    ShakeWorld w;
    w.Step();
    w.shake->Shake(1.0f);
    engine::Time::StartTimeEffect("hit_stop", 0.0f, 0.1f);
    w.Step();
    EXPECT_GT(glm::length(w.Offset()), 0.0f) << "shaking during the hit-stop";
    const float trauma = w.shake->Trauma();
    w.Step();
    EXPECT_LT(w.shake->Trauma(), trauma) << "the shake runs on unscaled time";
    // The next frame begins by taking the offset away: what Update sees is the rig's own pose.
    w.tw.World().GetSystem<engine::CameraSystem>()->OnFrameBegin();
    // OnFrameBegin was called on its own, because a full step would end with the next offset
    // already added.
    EXPECT_EQ(w.shaken->GetTransform().Position(), w.steady->GetTransform().Position());
}

TEST(CameraShakeTest, TheSameShakeGivesTheSameMotion) {
    std::vector<glm::vec3> runs[2];
    for (auto& offsets : runs) {
        ShakeWorld w;
        w.shake->Shake(0.8f);
        for (int i = 0; i < 30; ++i) {
            w.Step();
            offsets.push_back(w.Offset());
        }
    }
    // Compared exactly, with no tolerance. Each run has a new world in the same process, so motion
    // that depended on state left by the first run would differ.
    EXPECT_EQ(runs[0], runs[1]);
}
