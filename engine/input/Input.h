#pragma once
// Input: the state of the pointer, keys and gamepads for the current frame.
// Static accessors read the current world's input system (all zero/false without one).
//
// The primary pointer is the first touch, or the left mouse button. "Down" and "Up" are true
// only during the frame the change happened in; "Held" from the down frame to the frame
// before the up. Positions are window pixels, origin at the top left, y down.
// Replay events ("pointer"/"key" lines) and live SDL events feed the same state, so a
// recorded run replays exactly.

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Touch {
    int finger = 0;         // 0 is the primary pointer
    glm::vec2 position{0};  // window pixels
    bool down = false;      // went down this frame
    bool held = false;
    bool up = false;  // was released this frame
};

class Input {
public:
    static bool PointerDown();  // the primary pointer went down this frame
    static bool PointerHeld();
    static bool PointerUp();  // released this frame
    static glm::vec2 PointerPosition();
    static const std::vector<Touch>& Touches();  // every finger touching or released this frame

    // Key names: "a".."z", "0".."9", "space", "return", "escape", "tab", "backspace",
    // "left", "right", "up", "down", "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt",
    // "f1".."f12".
    static bool KeyDown(const std::string& key);  // this frame
    static bool KeyHeld(const std::string& key);
    static bool KeyUp(const std::string& key);  // this frame

    // The first connected gamepad's left stick, each axis -1..1 (dead zone applied), y up.
    static glm::vec2 GamepadLeftStick();
    static bool GamepadButtonHeld(const std::string& button);  // "a", "b", "x", "y", "start", ...
    static bool GamepadConnected();
};

}  // namespace engine
