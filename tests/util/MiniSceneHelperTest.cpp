/*
 * Checks a helper that moves the main camera to numbered waypoints, at once or over a given time,
 * and calls back on arrival. On arrival the camera is a child of its waypoint at local position
 * zero. A timed move also depends on the helper's object staying active, which StartScene and
 * StopScene switch.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"
#include "util/MiniSceneHelper.h"

using testing_support::TestWorld;

namespace {

// Each test starts with the camera at (0, 5, -10), two waypoints at indexes 0 and 1, and one frame
// already run. The raw pointers refer to objects that belong to tw.
class MiniSceneHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneObject& camObject = tw.Create("Main Camera");
        // The helper is never handed the camera, so it has to find this object by itself.
        camObject.SetTag("MainCamera");
        camObject.AddComponent<engine::Camera>();
        cam = &camObject.GetTransform();
        cam->SetPosition({0, 5, -10});
        engine::SceneObject& helperObject = tw.Create("MiniScene");
        helper = helperObject.AddComponent<MiniSceneHelper>();
        for (glm::vec3 p : {glm::vec3(10, 0, 0), glm::vec3(0, 0, 10)}) {
            engine::Transform& w = tw.Create("Waypoint").GetTransform();
            w.SetPosition(p);
            w.SetEulerAngles({0, 90, 0});
            helper->CameraPositions.emplace_back(&w);
        }
        tw.Step();  // Start hides the helper's object
    }
    TestWorld tw;
    engine::Transform* cam = nullptr;
    MiniSceneHelper* helper = nullptr;
};

TEST_F(MiniSceneHelperTest, ItsObjectIsHiddenUntilTheSceneStarts) {
    EXPECT_FALSE(helper->GetObject().ActiveSelf());
    helper->StartScene();
    EXPECT_TRUE(helper->GetObject().ActiveSelf());
    helper->StopScene();
    EXPECT_FALSE(helper->GetObject().ActiveSelf());
}

TEST_F(MiniSceneHelperTest, AZeroTimeMoveIsImmediateAndCallsBackBeforeReturning) {
    int called = 0;
    helper->SetCamera(0, 0, [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(cam->Parent(), helper->CameraPositions[0].Get());
    EXPECT_EQ(cam->LocalPosition(), glm::vec3(0));
    EXPECT_NEAR(cam->Position().x, 10.0f, 1e-5f);
    // It follows the waypoint afterwards.
    helper->CameraPositions[0]->SetPosition({20, 0, 0});
    // No second SetCamera call is needed: the camera moves with the waypoint as its child.
    EXPECT_NEAR(cam->Position().x, 20.0f, 1e-5f);
}

TEST_F(MiniSceneHelperTest, ATimedMoveGlidesOverItsTimeAndStopsWithTheObject) {
    // The object is activated first because a timed move ends when it is inactive; the zero-time
    // move above works while it is hidden.
    helper->StartScene();
    int called = 0;
    const glm::vec3 start = cam->Position();
    helper->SetCamera(1, 0.5f, [&] { ++called; });
    EXPECT_NEAR(glm::distance(cam->Position(), start), 0.0f, 1e-4f)
        << "the first frame shows the start pose";
    tw.Step(15);  // a quarter second: about half way
    // The share of the distance still to go: 1 at the start, 0 on arrival.
    const float halfWay = glm::distance(cam->Position(), glm::vec3(0, 0, 10)) /
                          glm::distance(start, glm::vec3(0, 0, 10));
    EXPECT_NEAR(halfWay, 0.5f, 0.05f);
    EXPECT_EQ(called, 0);
    // Fifteen frames were a quarter second, so the half-second move takes about 30; 31 in total
    // carry it past its end.
    tw.Step(16);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(cam->LocalPosition(), glm::vec3(0));

    helper->SetCamera(0, 1.0f, [&] { ++called; });
    helper->StopScene();  // deactivation ends the move without its callback
    // Eighty frames exceed the 60 that a one-second move takes, so a move still running would have
    // called back by now.
    tw.Step(80);
    EXPECT_EQ(called, 1);
    EXPECT_NE(cam->LocalPosition(), glm::vec3(0));
}

TEST_F(MiniSceneHelperTest, AnIndexOutsideThePositionsDoesNothing) {
    const glm::vec3 before = cam->Position();
    int called = 0;
    helper->SetCamera(2, 0, [&] { ++called; });
    helper->SetCamera(-1, 0, [&] { ++called; });
    EXPECT_EQ(called, 0);
    EXPECT_EQ(cam->Position(), before);
    EXPECT_EQ(cam->Parent(), nullptr);
    // Each rejected index leaves one log event, and the camera is neither moved nor attached.
    EXPECT_EQ(tw.Events("log").size(), 2u);
}

}  // namespace
