/*
 * Checks the joystick at two levels: its static functions turn offsets, keys and stick values into
 * directions from plain numbers, and a scene with the whole control is driven by presses, drags
 * and keys. Window y grows downwards while a direction's y grows upwards, so dragging to a smaller
 * y steers up. A canvas unit is half a pixel in this window, so drags are measured against a
 * radius of 75 pixels while the knob moves up to 150 units.
 */
#include <gtest/gtest.h>

#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/JoystickMover.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/UiWorld.h"

using engine::ui::FloatingJoystick;
using engine::ui::RectTransform;
using ui_tests::UiWorld;

namespace {

void ExpectNear(const glm::vec2& a, const glm::vec2& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(JoystickTest, DirectionStaysInTheUnitDiscWithADeadZone) {
    // Offsets shorter than 100 * 0.1 = 10 give zero; (5, -5) is about 7.07 long. From 10 on the
    // direction is the offset divided by the radius, so it starts at 0.1 and not at 0. Past the
    // ring the length is cut to 1 and the angle kept: (-300, 400) is 500 long and gives (-0.6,
    // 0.8).
    struct Row {
        glm::vec2 offset;
        glm::vec2 direction;
    };
    // A ring of radius 100 and a dead zone of 0.1.
    const Row rows[] = {
        {{0, 0}, {0, 0}},         {{5, -5}, {0, 0}},
        {{9.99f, 0}, {0, 0}},     {{10, 0}, {0.1f, 0}},
        {{50, 0}, {0.5f, 0}},     {{0, -100}, {0, -1}},
        {{0, 300}, {0, 1}},       {{-300, 400}, {-0.6f, 0.8f}},
        {{60, 80}, {0.6f, 0.8f}},
    };
    for (const auto& row : rows)
        ExpectNear(FloatingJoystick::DirectionFor(row.offset, 100, 0.1f), row.direction);
    ExpectNear(FloatingJoystick::DirectionFor({50, 0}, 0, 0.1f), {0, 0});  // no ring: no direction
}

TEST(JoystickTest, KeysAndStickGiveDirectionsOfAtMostOne) {
    const float d = glm::sqrt(0.5f);
    // The arguments are up, down, left and right, in that order. Two keys at right angles are
    // scaled to length 1, so each axis gets sqrt(0.5).
    ExpectNear(FloatingJoystick::KeyDirection(true, false, false, false), {0, 1});
    ExpectNear(FloatingJoystick::KeyDirection(false, true, true, false), {-d, -d});
    ExpectNear(FloatingJoystick::KeyDirection(true, true, false, true),
               {1, 0});  // up and down cancel
    ExpectNear(FloatingJoystick::KeyDirection(true, true, true, true), {0, 0});
    // (0.05, 0.05) is about 0.07 long, inside the dead zone, while (0.3, -0.4) is 0.5 long and
    // passes unchanged.
    ExpectNear(FloatingJoystick::StickDirection({0.05f, 0.05f}, 0.1f), {0, 0});
    ExpectNear(FloatingJoystick::StickDirection({1, 1}, 0.1f), {d, d});
    ExpectNear(FloatingJoystick::StickDirection({0.3f, -0.4f}, 0.1f), {0.3f, -0.4f});
}

// The ring is 300 canvas units across: 150 pixels in a 540 x 960 window, a radius of 75.
const char* kStick = R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": 2, "name": "Stick", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
       {"type": "Image", "color": [1, 1, 1, 0]},
       {"type": "FloatingJoystick", "background": 3, "handle": 4, "deadZone": 0.1}],
     "children": [{"id": 3, "name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"}],
                   "children": [{"id": 4, "name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]}]}]}]},
  {"id": 5, "name": "Runner", "components": [{"type": "JoystickMover", "joystick": 2, "speed": 4}]}
]})";

// Loads the stick scene and looks up its parts. If the scene does not load, the pointers stay
// null, so each test asserts the stick before it uses any of them.
struct StickWorld : UiWorld {
    FloatingJoystick* stick = nullptr;
    RectTransform* ring = nullptr;
    RectTransform* knob = nullptr;
    StickWorld() {
        if (!LoadSceneText(kStick)) return;
        stick = Find<FloatingJoystick>("Canvas/Stick");
        ring = stick->background.Get();  // hidden: FindObject sees active objects only
        knob = stick->handle.Get();
        Step();
    }
    glm::vec2 RingCentre() {
        // Corners 0 and 2 are opposite each other, so their mean is the centre, in window pixels.
        const auto c = ring->WindowCorners();
        return (c[0] + c[2]) * 0.5f;
    }
};

TEST(JoystickTest, RingAppearsUnderTheFingerAndTheDragSteers) {
    StickWorld tw;
    ASSERT_TRUE(tw.stick);
    EXPECT_FALSE(tw.ring->GetObject().ActiveSelf());  // hidden until touched
    // The ring centres itself on the finger, so a press that has not moved gives no direction.
    tw.Press(200, 700);
    EXPECT_TRUE(tw.ring->GetObject().ActiveSelf());
    ExpectNear(tw.RingCentre(), {200, 700}, 1e-3f);
    ExpectNear(tw.stick->Direction(), {0, 0});

    tw.Drag(237.5f, 700);  // half a radius to the right
    ExpectNear(tw.stick->Direction(), {0.5f, 0});
    ExpectNear(tw.knob->anchoredPosition, {75, 0}, 1e-3f);  // canvas units: half of the 150 radius

    tw.Drag(200, 550);  // two radii up: clamped to length 1
    ExpectNear(tw.stick->Direction(), {0, 1});
    ExpectNear(tw.knob->anchoredPosition, {0, 150}, 1e-3f);

    // The offset (3, 1) is about 3.2 pixels long, and the dead zone reaches to 0.1 * 75 = 7.5.
    tw.Drag(203, 701);  // inside the dead zone
    ExpectNear(tw.stick->Direction(), {0, 0});

    // A full radius to the left, so the release has a direction and a knob offset to clear.
    tw.Drag(125, 700);
    tw.Release(125, 700);
    ExpectNear(tw.stick->Direction(), {0, 0});
    ExpectNear(tw.knob->anchoredPosition, {0, 0});
    EXPECT_FALSE(tw.ring->GetObject().ActiveSelf());
}

TEST(JoystickTest, PressOutsideTheAreaIsNotTheJoysticks) {
    StickWorld tw;
    ASSERT_TRUE(tw.stick);
    // The stick's anchors cover the canvas from the bottom up to half its height, which is window
    // y from 480 to 960.
    tw.Press(270, 200);  // the upper half of the window
    EXPECT_FALSE(tw.stick->IsHeld());
    EXPECT_FALSE(tw.ring->GetObject().ActiveSelf());
}

TEST(JoystickTest, KeysSteerWhenNoFingerHoldsIt) {
    StickWorld tw;
    ASSERT_TRUE(tw.stick);
    tw.Key("w", true);
    tw.Key("d", true);
    const float d = glm::sqrt(0.5f);
    ExpectNear(tw.stick->Direction(), {d, d});
    EXPECT_FALSE(tw.ring->GetObject().ActiveSelf());
    tw.Key("w", false);
    ExpectNear(tw.stick->Direction(), {1, 0});

    // A finger wins over the keys while it is down.
    tw.Press(200, 700);
    // 37.5 pixels down is half the radius. The d key is still held but adds nothing until the
    // finger lifts, and then it steers again.
    tw.Drag(200, 737.5f);
    ExpectNear(tw.stick->Direction(), {0, -0.5f});
    tw.Release(200, 737.5f);
    ExpectNear(tw.stick->Direction(), {1, 0});
    tw.Key("d", false);
    tw.Key("left", true);
    ExpectNear(tw.stick->Direction(), {-1, 0});
}

TEST(JoystickTest, ResetAndHideLetGoOfThePress) {
    StickWorld tw;
    ASSERT_TRUE(tw.stick);
    tw.Press(200, 700);
    tw.Drag(260, 700);
    // No release has been sent, so Reset itself has to end the press, centre the knob and hide the
    // ring.
    tw.stick->Reset();
    ExpectNear(tw.stick->Direction(), {0, 0});
    ExpectNear(tw.knob->anchoredPosition, {0, 0});
    EXPECT_FALSE(tw.ring->GetObject().ActiveSelf());
    EXPECT_FALSE(tw.stick->IsHeld());

    tw.Press(200, 700);
    tw.Drag(260, 700);
    tw.stick->Hide();
    EXPECT_FALSE(tw.stick->GetObject().ActiveSelf());
    ExpectNear(tw.stick->Direction(), {0, 0});
    // Nothing from this drag may be kept for later: the direction is still zero once the stick is
    // shown again.
    tw.Drag(300, 700);  // the hidden joystick no longer follows
    tw.Release(300, 700);
    tw.stick->Show();
    tw.Step();
    EXPECT_TRUE(tw.stick->GetObject().ActiveSelf());
    ExpectNear(tw.stick->Direction(), {0, 0});
}

TEST(JoystickTest, UpdateReadsThisFramesDirection) {
    StickWorld tw;
    ASSERT_TRUE(tw.stick);
    auto& runner = tw.World().FindObject("Runner")->GetTransform();
    // Speed 4 over one frame of 0.25 s moves the runner by 1. Up on the stick is +z in the world,
    // and the runner turns to face the way it moves. A direction read one frame late would leave z
    // at 0.
    tw.SetFrameTime(0.25);
    tw.Key("up", true);  // steers in the frame the key goes down
    EXPECT_NEAR(runner.Position().z, 1, 1e-5f);
    EXPECT_NEAR(runner.Forward().z, 1, 1e-5f);
}

}  // namespace
