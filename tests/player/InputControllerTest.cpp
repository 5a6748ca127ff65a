// The touch input controller's gestures, driven by pointer events through the input system.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/services/AdService.h"
#include "engine/services/Services.h"
#include "player/InputController.h"
#include "tests/support/TestWorld.h"

namespace {

using Log = std::vector<std::string>;

// An ad service whose full-screen ad the test puts up and takes down.
class CoveringAds final : public engine::AdService {
public:
    // Read through TakesAllInput, so a test can change it between frames.
    bool covering = false;
    bool TakesAllInput() const override { return covering; }
};

// Drives one controller with synthetic pointer events and collects its notifications as words in
// one log. Since all events share that log, the tests can check their order as well as their
// number.
class InputControllerTest : public testing::Test {
protected:
    void SetUp() override {
        tw.World().AddSystem<engine::InputSystem>(tw.World());
        engine::Services::InstallAds(&ads);
        input = tw.Create("Input").AddComponent<InputController>();
        // Distance in pixels; the release positions in the tests are chosen around it.
        input->swipeMinDistance = 50;
        tw.Step();  // started: not interactable
        input->SetInteractable(true);
        Record();
    }
    // The services were given a pointer to the ads member, so they are reset here, before the
    // fixture's members are destroyed.
    void TearDown() override { engine::Services::Reset(); }

    void Record() {
        input->OnTap.Subscribe([this] { log.push_back("tap"); });
        input->OnTouch.Subscribe([this] { log.push_back("touch"); });
        input->OnHoldStart.Subscribe([this] { log.push_back("hold_start"); });
        input->OnHold.Subscribe([this] { log.push_back("hold"); });
        input->OnHoldEnd.Subscribe([this] { log.push_back("hold_end"); });
        input->OnSwipe.Subscribe([this] { log.push_back("swipe"); });
        input->OnUserDelay.Subscribe(
            [this](bool idle) { log.push_back(idle ? "idle" : "active"); });
    }

    static engine::InputEvent Pointer(engine::InputEvent::Type type, float x = 100, float y = 500) {
        engine::InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        return e;
    }
    // Down, Move and Up each run a whole frame, so each also adds one frame time to the
    // controller's clocks. Tests that count hold or idle time have to include these frames.
    void Down(float x = 100) { tw.Step(1, {Pointer(engine::InputEvent::Type::PointerDown, x)}); }
    void Move(float x) { tw.Step(1, {Pointer(engine::InputEvent::Type::PointerMove, x)}); }
    void Up(float x = 100) { tw.Step(1, {Pointer(engine::InputEvent::Type::PointerUp, x)}); }
    // Both events arrive in the same frame, unlike Down followed by Up.
    void Click() {
        tw.Step(1, {Pointer(engine::InputEvent::Type::PointerDown),
                    Pointer(engine::InputEvent::Type::PointerUp)});
    }
    // Empties the log as it returns it, so each expectation sees only what happened since the last
    // call.
    Log Take() { return std::exchange(log, {}); }

    testing_support::TestWorld tw;
    CoveringAds ads;
    InputController* input = nullptr;
    Log log;
};

TEST_F(InputControllerTest, AHoldBeginsOnlyOnceTheTimeHeldIsStrictlyAboveTheThreshold) {
    tw.SetFrameTime(0.2);  // one frame is exactly the threshold
    Down();
    EXPECT_EQ(Take(), Log{"touch"});
    EXPECT_FALSE(input->hold);
    // The press frame left the time held at 0.2 s, equal to the threshold; this frame makes it 0.4
    // s.
    tw.Step();
    EXPECT_EQ(Take(), Log{"hold_start"}) << "no OnHold on the frame the hold begins";
    tw.Step(2);
    EXPECT_EQ(Take(), (Log{"hold", "hold"}));
    Up();
    EXPECT_EQ(Take(), Log{"hold_end"});
    EXPECT_FALSE(input->hold);
    EXPECT_EQ(input->holdTime, 0);
}

TEST_F(InputControllerTest, APressAndReleaseInOneFrameTapsBeforeItTouches) {
    Click();
    EXPECT_EQ(Take(), (Log{"tap", "touch"}));
}

// With no tap listener the release does not clear the time held. The press frame's 0.125 s stays,
// and the second press brings it to 0.25 s, over the 0.2 s threshold.
TEST_F(InputControllerTest, WithoutTapListenersShortPressesAddUpTowardsAHold) {
    input->OnTap.Clear();
    tw.SetFrameTime(0.125);
    Down();
    Up();
    EXPECT_FLOAT_EQ(input->holdTime, 0.125f);
    Down();  // 0.25 s in all: a hold at once
    EXPECT_EQ(Take(), (Log{"touch", "touch", "hold_start"}));
}

TEST_F(InputControllerTest, TheReleaseDistanceFromThePressPointDecidesHoldEndOrSwipe) {
    // Presses are at x = 100 and the swipe distance is 50, so these releases are 49, 50, 300 and
    // 49 pixels away. Exactly 50 is already a swipe, and the last case shows that leftward
    // movement counts the same.
    struct Case {
        float releaseX;
        const char* expected;
    } cases[] = {{149, "hold_end"}, {150, "swipe"}, {400, "swipe"}, {51, "hold_end"}};
    // One frame is longer than the 0.2 s threshold, so the hold is on before the pointer moves.
    tw.SetFrameTime(0.25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseX);
        Down(100);
        tw.Step();  // the hold begins near the press point
        Move(c.releaseX);
        Up(c.releaseX);
        const Log got = Take();
        // Only the last entry matters, since the hold's own notices come before it.
        EXPECT_EQ(got.back(), c.expected);
    }
}

TEST_F(InputControllerTest, APointerThatMovedFarBeforeTheThresholdHoldsWithoutHoldStart) {
    tw.SetFrameTime(0.1);
    Down(100);
    // The time held is now 0.2 s, which is not yet above the threshold.
    Move(300);
    Move(300);  // 0.3 s: the hold begins 200 px from the press point
    tw.Step();
    Up(120);  // released near the press point again
    // The single hold comes from the extra frame. The release is 20 pixels from the press point,
    // so it ends the hold and is no swipe, however far the pointer went in between.
    EXPECT_EQ(Take(), (Log{"touch", "hold", "hold_end"}));
}

TEST_F(InputControllerTest, IdleNoticesRepeatAreHeldOffByAHoldAndPushedBackByATap) {
    input->UserDelay = 1.0f;
    tw.SetFrameTime(0.25);
    tw.Step(4);
    EXPECT_TRUE(Take().empty()) << "1.0 s is not more than the delay";
    // The fifth frame makes 1.25 s, the first value above the delay.
    tw.Step();
    EXPECT_EQ(Take(), Log{"idle"});
    // Five more frames are needed, so the count starts again from zero after each notice.
    tw.Step(5);
    EXPECT_EQ(Take(), Log{"idle"}) << "again after each further delay";
    tw.Step(2);
    Click();
    EXPECT_EQ(Take(), (Log{"tap", "active", "touch"}));
    tw.Step(4);
    EXPECT_TRUE(Take().empty()) << "the tap pushed the notice back";
    // The 0.25 s press frame is over the hold threshold, so the hold starts in it. That gives
    // touch, hold_start and active as the first three entries, with no idle notice before them.
    Down();
    tw.Step(20);  // five seconds of holding
    Up();
    const Log held = Take();
    EXPECT_EQ(std::count(held.begin(), held.end(), "idle"), 0);
    EXPECT_EQ(held[1], "hold_start");
    EXPECT_EQ(held[2], "active");
    tw.Step(4);
    EXPECT_TRUE(Take().empty()) << "the hold's end pushed it back too";
}

TEST_F(InputControllerTest, AZeroUserDelaySwitchesEveryIdleNoticeOff) {
    input->UserDelay = 0;
    tw.SetFrameTime(0.5);
    // Five seconds without input, followed by a tap and a hold, cover the ways a notice could
    // arise. Zero must mean off, not a notice on every frame.
    tw.Step(10);
    Click();
    Down();
    tw.Step(2);
    Up();
    for (const std::string& entry : Take())
        EXPECT_TRUE(entry != "idle" && entry != "active") << entry;
}

TEST_F(InputControllerTest, ANonInteractableControllerFreezesAndEndsAnOldHoldWhenSwitchedBackOn) {
    tw.SetFrameTime(0.25);
    Down(100);
    tw.Step();
    // Drops the touch and hold entries so that only what follows the switch-off is checked.
    Take();
    input->SetInteractable(false);
    Move(400);
    Up(400);
    tw.Step(2);
    EXPECT_TRUE(Take().empty());
    // The release went unseen while the controller was off, so the hold is still marked as
    // running.
    EXPECT_TRUE(input->hold);
    input->SetInteractable(true);
    // The first frame after switching on finds the pointer up and ends the hold. It moved from 100
    // to 400, so the 300 pixels make it a swipe.
    tw.Step();
    EXPECT_EQ(Take(), Log{"swipe"})
        << "measured from the old press point to where the pointer is now";
}

TEST_F(InputControllerTest, AFullScreenAdTakesThePressAndItsRelease) {
    ads.covering = true;
    Down();
    // Long enough for a hold to begin if the press had reached the controller.
    tw.Step(30);
    ads.covering = false;  // the ad closed on this press
    Up();
    tw.Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(input->hold);
    // A press belongs to whoever had it when it went down, so the game gets input again only with
    // a new one.
    Click();
    EXPECT_EQ(Take(), (Log{"tap", "touch"})) << "the next press is the game's again";
}

// A later controller must not replace the published one, and it starts out not interactable like
// the first.
TEST_F(InputControllerTest, TheFirstControllerStaysPublished) {
    EXPECT_EQ(InputController::Instance(), input);
    auto* second = tw.Create("Second").AddComponent<InputController>();
    tw.Step();
    EXPECT_EQ(InputController::Instance(), input);
    EXPECT_FALSE(second->Interactable());
}

TEST_F(InputControllerTest, TheCameraRayPassesThroughThePointer) {
    engine::SceneObject& cameraObject = tw.Create("Camera");
    cameraObject.GetTransform().SetPosition({0, 5, -5});
    auto* camera = cameraObject.AddComponent<engine::Camera>();
    // The helper's default y is 500, so the pointer is at (320, 500), the point given to the
    // camera below. The controller is never handed the camera and has to find it itself.
    Move(320);
    const engine::Ray ray = input->GetCameraRay();
    const engine::Ray expected = camera->ScreenPointToRay({320, 500});
    EXPECT_NEAR(glm::distance(ray.origin, expected.origin), 0, 1e-5);
    EXPECT_NEAR(glm::distance(ray.direction, expected.direction), 0, 1e-5);
}

}  // namespace
