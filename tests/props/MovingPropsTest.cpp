// Props that move: the gravity switch, the rotator and the physics mover.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/CharacterMover.h"
#include "props/GravitySwitch.h"
#include "props/PhysicsMover.h"
#include "props/Rotator.h"
#include "tests/props/PropsWorld.h"

namespace {

using MovingPropsTest = PropsWorld;

TEST_F(MovingPropsTest, GravityActiveFreezesABodyInPlaceAndReleasesItToFall) {
    engine::SceneObject& platform = Box("Platform", {0, 5, 0});
    auto* body = platform.GetComponent<engine::RigidBody>();
    body->SetKinematic(false);
    body->SetVelocity({1, 0, 0});
    body->SetAngularVelocity({0, 2, 0});
    auto* gravity = platform.AddComponent<GravitySwitch>();
    gravity->rb = body;
    tw.Step();

    gravity->GravityActive(false);
    const glm::vec3 held = platform.GetTransform().Position();
    const glm::quat pose = platform.GetTransform().Rotation();
    tw.Step(30);
    EXPECT_EQ(platform.GetTransform().Position(), held);
    EXPECT_EQ(platform.GetTransform().Rotation(), pose);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->Constraints().bits, engine::BodyConstraints::FreezeAll);

    gravity->GravityActive(true);
    tw.Step(30);
    EXPECT_LT(platform.GetTransform().Position().y, held.y - 0.5f);
    EXPECT_EQ(body->Constraints().bits, engine::BodyConstraints::None);
    EXPECT_TRUE(body->UseGravity());
}

TEST_F(MovingPropsTest, ARotatorTurnsAQuarterTurnEveryQuarterOfItsDurationEndlessly) {
    engine::SceneObject& blade = tw.Create("Blade");
    blade.AddComponent<Rotator>()->duration = 5.0f;
    int now = 0;
    auto yawAt = [&](int frame) {
        tw.Step(frame - now);
        now = frame;
        // The heading as an angle in [0, 360): +z forward turned toward +x.
        const glm::vec3 f = blade.GetTransform().Forward();
        float yaw = glm::degrees(std::atan2(f.x, f.z));
        return yaw < -0.5f ? yaw + 360.0f : yaw;
    };
    // 60 frames a second: a quarter every 75 frames, over three loops. The Flash ease swings
    // each quarter there, back and there again in three ramps of 25 frames: 80% up the first
    // ramp (frame 20) is 72 degrees, 80% down the second (frame 45) is 18.
    const int frames[] = {20, 45, 75, 150, 225, 300, 375, 600, 675, 825};
    const float yaws[] = {72, 18, 90, 180, 270, 0, 90, 0, 90, 270};
    for (size_t i = 0; i < std::size(frames); ++i)
        EXPECT_NEAR(yawAt(frames[i]), yaws[i], 4.0f) << "frame " << frames[i];
}

TEST_F(MovingPropsTest, StopRotationLeavesTheBladeWhereItIs) {
    engine::SceneObject& blade = tw.Create("Blade");
    auto* rotator = blade.AddComponent<Rotator>();
    tw.Step(40);
    rotator->StopRotation();
    const glm::quat stopped = blade.GetTransform().Rotation();
    tw.Step(40);
    EXPECT_EQ(blade.GetTransform().Rotation(), stopped);
}

TEST_F(MovingPropsTest, APhysicsMoverPushesOnlyDynamicBodiesAndOnlyWhileActive) {
    struct Case {
        const char* name;
        bool active;
        bool kinematic;
        bool pushed;
    };
    const Case cases[] = {{"active, dynamic", true, false, true},
                          {"inactive", false, false, false},
                          {"kinematic", true, true, false}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& hero = tw.Create("Hero");
        hero.GetTransform().SetPosition({0, 1, z});
        auto* mover = hero.AddComponent<engine::CharacterMover>();
        auto* pusher = hero.AddComponent<PhysicsMover>();
        pusher->active = c.active;
        pusher->character = mover;
        pusher->multy = 0.5f;
        engine::SceneObject& crate = Box("Crate", {1.1f, 1, z});
        auto* body = crate.GetComponent<engine::RigidBody>();
        body->SetKinematic(c.kinematic);
        body->SetUseGravity(false);
        tw.Step();

        // Into the crate and along it, so the mover keeps a velocity after the hit.
        mover->Move({0.3f, 0, 0.2f});
        const glm::vec3 expected = mover->Velocity() * 0.5f;
        ASSERT_GT(glm::length(expected), 0.1f);
        EXPECT_EQ(body->Velocity(), c.pushed ? expected : glm::vec3(0.0f));
        z += 10;
    }
}

}  // namespace
