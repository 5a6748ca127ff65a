// While a full-screen ad takes all input, the interface's buttons and the joystick get none.

#include <gtest/gtest.h>

#include "engine/core/InputEvent.h"
#include "engine/services/AdService.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "tests/ui_game/UiGameWorld.h"

namespace {

// An ad service that the tests switch on and off through a flag. Everything else keeps the
// behaviour of AdService.
class CoveringAds final : public engine::AdService {
public:
    bool covering = false;
    bool TakesAllInput() const override { return covering; }
};

// Builds the event without running a step, so a test can change the ad's state between two events
// of one drag.
engine::InputEvent Pointer(engine::InputEvent::Type type, float x, float y) {
    engine::InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

// gtest makes a new fixture for each test, so the click count starts at 0 and the ad starts out
// not covering.
class AdInputTest : public testing::Test {
protected:
    void SetUp() override {
        // Installed before the scene loads and the first step runs, so the flag in ads governs
        // input from the start.
        engine::Services::InstallAds(&ads);
        // A button over the upper half of the 540 x 960 window, the joystick's area below.
        w.Load(R"({"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"id": 2, "name": "Button", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               {"type": "Image"}, {"type": "Button"}]},
            {"id": 3, "name": "Stick", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
               {"type": "Image", "color": [1, 1, 1, 0]},
               {"type": "FloatingJoystick", "background": 4, "handle": 5, "useKeyboard": false}],
             "children": [{"id": 4, "name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]}],
                           "children": [{"id": 5, "name": "Knob", "components": [{"type": "RectTransform"}]}]}]}]})");
        w.Find<engine::ui::Button>("Canvas/Button")->onClick.AddListener([this] { ++clicks; });
        joystick = w.Find<engine::ui::FloatingJoystick>("Canvas/Stick");
        w.Step();
    }

    ui_game_tests::UiGameWorld w;
    CoveringAds ads;
    engine::ui::FloatingJoystick* joystick = nullptr;
    int clicks = 0;
};

TEST_F(AdInputTest, APressUnderTheAdReachesNoButton) {
    ads.covering = true;
    w.Tap(270, 200);
    EXPECT_EQ(clicks, 0);
    ads.covering = false;
    // The same tap now counts, which shows that the point does lie on the button and that the
    // swallowed press left nothing behind to block it.
    w.Tap(270, 200);
    EXPECT_EQ(clicks, 1);
}

TEST_F(AdInputTest, AnAdThatComesUpMidDragLetsTheJoystickGo) {
    using Type = engine::InputEvent::Type;
    // The joystick's area covers y 480 to 960, so this press lands on it. The move that follows
    // goes 130 pixels to the right, enough to push the direction past 0.5.
    w.Step(1, {Pointer(Type::PointerDown, 270, 700)});
    w.Step(1, {Pointer(Type::PointerMove, 400, 700)});
    ASSERT_TRUE(joystick->IsHeld());
    ASSERT_GT(joystick->Direction().x, 0.5f);
    ads.covering = true;
    // No pointer-up is ever sent, so the joystick cannot wait for one. It has to let go and return
    // to zero in the step where the ad takes the input.
    w.Step(1, {Pointer(Type::PointerMove, 500, 700)});
    EXPECT_FALSE(joystick->IsHeld());
    EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f));
    ads.covering = false;
    // The pointer has not been pressed again since the ad went away, and a move alone must not
    // take up the old drag.
    w.Step(1, {Pointer(Type::PointerMove, 520, 700)});
    EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f)) << "the old press stays let go";
}

}  // namespace
