// Input state from input events: down, held and up per frame, fingers, keys.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Input;
using engine::InputEvent;
using Type = engine::InputEvent::Type;

// Builds one pointer event; finger 0 is the primary pointer, so tests that leave the argument out
// drive that one.
InputEvent Pointer(Type type, float x, float y, int finger = 0) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.finger = finger;
    return e;
}
InputEvent Key(Type type, const std::string& key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    // Input reads through the current world's input system, so the system has to be added before a
    // test steps a frame.
    InputTest() { tw.World().AddSystem<engine::InputSystem>(tw.World()); }
    struct State {
        bool down, held, up;
    };
    // Inside the test bodies this member hides the free function of the same name, which is why
    // they write ::Pointer for events.
    State Pointer() const {
        return {Input::PointerDown(), Input::PointerHeld(), Input::PointerUp()};
    }
    testing_support::TestWorld tw;
};

TEST_F(InputTest, ThePrimaryPointerGoesDownIsHeldAndComesUp) {
    // One row is one frame: the events fed in, then the state expected after it. Rows build on
    // each other, so inserting or moving one changes what the later rows start from.
    struct Frame {
        std::vector<InputEvent> events;
        bool down, held, up;
        glm::vec2 position;
    } frames[] = {
        {{}, false, false, false, {0, 0}},
        {{::Pointer(Type::PointerDown, 10, 20)}, true, true, false, {10, 20}},
        {{}, false, true, false, {10, 20}},
        {{::Pointer(Type::PointerMove, 30, 40)}, false, true, false, {30, 40}},
        {{::Pointer(Type::PointerUp, 35, 45)}, false, false, true, {35, 45}},
        {{}, false, false, false, {35, 45}},
        // Down and up within one frame: both reported, not held afterwards.
        {{::Pointer(Type::PointerDown, 1, 2), ::Pointer(Type::PointerUp, 3, 4)},
         true,
         false,
         true,
         {3, 4}},
        // Up, then down again within one frame: held again.
        {{::Pointer(Type::PointerDown, 5, 5)}, true, true, false, {5, 5}},
        {{::Pointer(Type::PointerUp, 5, 5), ::Pointer(Type::PointerDown, 6, 6)},
         true,
         true,
         true,
         {6, 6}},
        // A move while not pressed only moves the pointer.
        {{::Pointer(Type::PointerUp, 6, 6)}, false, false, true, {6, 6}},
        {{::Pointer(Type::PointerMove, 7, 8)}, false, false, false, {7, 8}},
    };
    int i = 0;
    for (const Frame& f : frames) {
        // Counting starts at 0, so a failure in "frame 6" is the row with down and up together,
        // and "frame 8" the one where all three flags are true.
        SCOPED_TRACE(testing::Message() << "frame " << i++);
        tw.Step(1, f.events);
        EXPECT_EQ(Input::PointerDown(), f.down);
        EXPECT_EQ(Input::PointerHeld(), f.held);
        EXPECT_EQ(Input::PointerUp(), f.up);
        EXPECT_EQ(Input::PointerPosition(), f.position);
    }
}

TEST_F(InputTest, FingersAreKeptApartAndOnlyFingerZeroIsThePrimaryPointer) {
    // Finger 1 is pressed while finger 0 is absent, and still does not become the primary pointer.
    tw.Step(1, {::Pointer(Type::PointerDown, 100, 100, 1)});
    EXPECT_FALSE(Input::PointerDown());
    ASSERT_EQ(Input::Touches().size(), 1u);
    EXPECT_EQ(Input::Touches()[0].finger, 1);
    EXPECT_TRUE(Input::Touches()[0].down);

    tw.Step(1, {::Pointer(Type::PointerDown, 5, 6, 0), ::Pointer(Type::PointerMove, 120, 90, 1)});
    EXPECT_TRUE(Input::PointerDown());
    ASSERT_EQ(Input::Touches().size(), 2u);
    // Finger 0 was pressed a frame later than finger 1 but is listed first.
    EXPECT_EQ(Input::Touches()[0].finger, 0);
    EXPECT_EQ(Input::Touches()[1].position, glm::vec2(120, 90));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(5, 6))
        << "the second finger does not move the pointer";

    tw.Step(1, {::Pointer(Type::PointerUp, 120, 90, 1)});
    ASSERT_EQ(Input::Touches().size(), 2u) << "a finger released this frame is still listed";
    EXPECT_TRUE(Input::Touches()[1].up);
    // A frame without events drops the released finger, while finger 0 stays held because no up
    // event came for it.
    tw.Step();
    EXPECT_EQ(Input::Touches().size(), 1u);
    EXPECT_TRUE(Input::PointerHeld());
}

TEST_F(InputTest, KeysFollowTheSameRulesByName) {
    tw.Step(1, {Key(Type::KeyDown, "w"), Key(Type::KeyDown, "space")});
    EXPECT_TRUE(Input::KeyDown("w"));
    EXPECT_TRUE(Input::KeyHeld("w"));
    EXPECT_FALSE(Input::KeyDown("a"));
    tw.Step(1, {Key(Type::KeyUp, "space")});
    // Down lasts for the frame of the press only; held goes on until the key's up event.
    EXPECT_FALSE(Input::KeyDown("w"));
    EXPECT_TRUE(Input::KeyHeld("w"));
    EXPECT_TRUE(Input::KeyUp("space"));
    EXPECT_FALSE(Input::KeyHeld("space"));
    // Up is also reported for a single frame, so one empty step clears it.
    tw.Step();
    EXPECT_FALSE(Input::KeyUp("space"));
}

TEST_F(InputTest, WithoutAnInputSystemEverythingReadsAsNothing) {
    // It has no InputSystem, unlike the fixture's world, so the calls below must fall back to
    // false, empty or zero values.
    testing_support::TestWorld bare;  // the newest world is the current one
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_TRUE(Input::Touches().empty());
    EXPECT_FALSE(Input::KeyHeld("w"));
    EXPECT_FALSE(Input::GamepadConnected());
    EXPECT_EQ(Input::GamepadLeftStick(), glm::vec2(0));
}

}  // namespace
