// The free-look rig: placement around the follow target, heading, bias, input axis, the
// sub-rigs' look-at targets, and staying put without targets.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/camera/FreeLookRig.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::FreeLookRig;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class FreeLookRigTest : public ::testing::Test {
protected:
    // The target stands off the origin, so a placement that ignored its position would show. The
    // sub-rigs are given as height, radius and look-at; with no look-at of their own they use the
    // rig's.
    FreeLookRigTest() {
        tw.World().AddSystem<engine::CameraSystem>(tw.World());
        target = &tw.Create("Player").GetTransform();
        target->SetPosition({1, 0, 2});
        rig = tw.Create("Rig").AddComponent<FreeLookRig>();
        rig->follow = target;
        rig->lookAt = target;
        rig->middleRig = {2, 4, {}};
        rig->topRig = {6, 2, {}};
        rig->bottomRig = {0, 3, {}};
    }
    glm::vec3 Position() const { return rig->GetTransform().Position(); }
    glm::vec3 Forward() const { return rig->GetTransform().Forward(); }

    testing_support::TestWorld tw;
    engine::Transform* target;
    FreeLookRig* rig;
};

TEST_F(FreeLookRigTest, OrbitsTheFollowTargetAtHeadingPlusBias) {
    struct Case {
        float heading, bias;
        glm::vec3 offset;  // expected, from the target, on the middle rig (height 2, radius 4)
    } cases[] = {
        {0, 0, {0, 2, -4}},   {90, 0, {-4, 2, 0}}, {0, 90, {-4, 2, 0}},
        {45, 45, {-4, 2, 0}}, {180, 0, {0, 2, 4}}, {-90, 0, {4, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << " bias " << c.bias);
        rig->heading = c.heading;
        rig->headingBias = c.bias;
        // With h as heading plus bias, the offset is (-4 sin h, 2, -4 cos h): h = 90 gives (-4, 2,
        // 0), whether it comes from the heading or the bias. Damping is not set here, so one frame
        // must be enough to arrive.
        tw.Step();
        ExpectNear(Position(), target->Position() + c.offset);
        ExpectNear(Forward(), glm::normalize(-c.offset));
    }
}

TEST_F(FreeLookRigTest, TheVerticalAxisBlendsTheThreeSubRigs) {
    struct Case {
        float y;
        float height, radius;
    } cases[] = {{0, 0, 3}, {0.25f, 1, 3.5f}, {0.5f, 2, 4}, {0.75f, 4, 3}, {1, 6, 2}};
    // The axis runs from 0 at the bottom rig through 0.5 at the middle to 1 at the top. Half way
    // between two rigs their values are averaged: at 0.25 the height is (0 + 2) / 2 = 1 and the
    // radius (3 + 4) / 2 = 3.5; at 0.75 they are (2 + 6) / 2 = 4 and (4 + 2) / 2 = 3.
    for (const Case& c : cases) {
        rig->yAxisValue = c.y;
        tw.Step();
        ExpectNear(Position(), target->Position() + glm::vec3(0, c.height, -c.radius));
    }
}

TEST_F(FreeLookRigTest, TheHorizontalAxisTurnsTheHeadingAtItsSpeed) {
    rig->xAxisSpeed = 90;
    rig->xAxisValue = 1;
    tw.Step(30);  // half a second
    EXPECT_NEAR(rig->heading, 45, 1e-3f);
    rig->xAxisValue = -2;  // clamped to -1
    tw.Step(60);
    // One second at 90 degrees turns 45 to -45. Without the clamp, -2 would have given -135.
    EXPECT_NEAR(rig->heading, -45, 1e-3f);
    const float a = glm::radians(-45.0f);
    ExpectNear(Position(), target->Position() + glm::vec3(-4 * std::sin(a), 2, -4 * std::cos(a)),
               1e-3f);
}

TEST_F(FreeLookRigTest, LookAheadMovesTheLookAtPointAlongTheHeading) {
    rig->lookAhead = 6;
    struct Case {
        float bias;
        glm::vec3 point;  // expected look-at point, from the target
    } cases[] = {{0, {0, 0, 6}}, {90, {6, 0, 0}}, {-90, {-6, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bias " << c.bias);
        rig->headingBias = c.bias;
        tw.Step();
        // At a bias of 90 the rig sits at (-4, 2, 0) from the target and the point at (6, 0, 0),
        // so the rig looks along (10, -2, 0).
        ExpectNear(Forward(), glm::normalize(target->Position() + c.point - Position()));
    }
    rig->lookAt.Reset();
    const glm::vec3 kept = Forward();
    // The rig still follows and swings round to the new bias, so an unchanged Forward() shows that
    // only the rotation is held.
    rig->headingBias = 0;
    tw.Step();
    ExpectNear(Forward(), kept);  // no target: no point to move, the rotation stays
}

TEST_F(FreeLookRigTest, FollowsAMovingTargetAndLooksAtEachSubRigsTarget) {
    tw.Step();
    target->SetPosition({10, 0, -3});
    tw.Step();
    ExpectNear(Position(), glm::vec3(10, 2, -7));

    // The middle rig looks at its own target; the rig's look-at only fills in for sub-rigs without
    // one.
    engine::Transform& marker = tw.Create("Marker").GetTransform();
    // Same x and height as the rig at (10, 2, -7), so looking at it gives exactly +z.
    marker.SetPosition({10, 2, 10});
    rig->middleRig.lookAt = &marker;
    tw.Step();
    ExpectNear(Forward(), glm::vec3(0, 0, 1));
    // Half way to the top rig, the look-at point is half way between the marker and the target.
    rig->yAxisValue = 0.75f;
    tw.Step();
    // The top rig has no target and falls back on the rig's, so the marker at (10, 2, 10) and the
    // target at (10, 0, -3) average to (10, 1, 3.5).
    const glm::vec3 point = (marker.Position() + target->Position()) * 0.5f;
    ExpectNear(Forward(), glm::normalize(point - Position()));
}

TEST_F(FreeLookRigTest, WithoutTargetsTheCameraStaysWhereItIs) {
    rig->heading = 30;
    tw.Step();
    const glm::vec3 position = Position();
    const glm::quat rotation = rig->GetTransform().Rotation();
    // As the level controller does at a level's end: every target none.
    rig->follow = nullptr;
    rig->lookAt = nullptr;
    for (int i = 0; i < 3; ++i) rig->GetRig(i).lookAt = nullptr;
    // A moved target and a held axis would both move a camera that still had something to follow.
    target->SetPosition({50, 5, 50});
    rig->xAxisValue = 1;
    tw.Step(10);
    ExpectNear(Position(), position);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(rig->GetTransform().Rotation(), rotation)), 1, 1e-6f);

    // A destroyed target reads as none too.
    rig->follow = target;
    tw.Step();
    tw.World().Destroy(target->GetObject());
    // One frame for the destruction to take effect before the resting position is noted.
    tw.Step();
    const glm::vec3 afterDestroy = Position();
    tw.Step(5);
    ExpectNear(Position(), afterDestroy);
}

TEST_F(FreeLookRigTest, DampingClosesTheGapGradually) {
    rig->damping = 0.5f;
    tw.Step();
    const glm::vec3 desired = target->Position() + glm::vec3(0, 2, -4);
    const float first = glm::distance(Position(), desired);
    EXPECT_GT(first, 0.1f);
    tw.Step(240);  // 4 s: 8 time constants
    // Eight time constants leave exp(-8), about 0.0003 of the gap: 3 units shrink to about 0.001,
    // well under the limit.
    EXPECT_LT(glm::distance(Position(), desired), 1e-2f);
}

TEST_F(FreeLookRigTest, SceneFilesSetTheSubRigsAndTheirTargets) {
    tw.LoadSceneText(R"({"objects": [
        {"id": 1, "name": "Hero", "position": [0, 0, 0]},
        {"id": 2, "name": "Head", "position": [0, 1.5, 0]},
        {"id": 3, "name": "Cam", "components": [{"type": "FreeLookRig", "follow": 1, "lookAt": 1,
          "middleRig": {"height": 3, "radius": 5, "lookAt": 2}, "headingBias": 90}]}]})");
    auto* r = tw.World().FindObject("Cam")->GetComponent<FreeLookRig>();
    EXPECT_EQ(r->middleRig.height, 3);
    EXPECT_EQ(r->middleRig.lookAt.Get(), &tw.World().FindObject("Head")->GetTransform());
    EXPECT_EQ(r->headingBias, 90);
    // Id 99 belongs to no object in the text. The bad reference sits inside a sub-rig, and the
    // error has to name that sub-rig's field.
    const std::string error = tw.LoadSceneTextError(R"({"objects": [{"name": "Cam", "components": [
        {"type": "FreeLookRig", "topRig": {"height": 3, "lookAt": 99}}]}]})");
    EXPECT_NE(error.find("topRig"), std::string::npos) << error;
}

}  // namespace
