#pragma once
// PointerHandler: implemented by the interface behaviours that take the primary pointer
// (Button, Slider, FloatingJoystick). The UiSystem hands a press to the nearest handler at or
// above the topmost raycast target under the pointer, and from then on that handler alone gets
// the drag and the release, whatever lies under the pointer, until the pointer is released or
// the handler stops being enabled and active.
//
// Calls come in the UiSystem's input step, after the frame's input and before the physics
// steps and Update; handlers may raise events, change the interface and destroy objects.

#include <glm/glm.hpp>

namespace engine::ui {

struct PointerEvent {
    glm::vec2 position{0.0f};       // window pixels, y down
    glm::vec2 pressPosition{0.0f};  // where the press began
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // Whether it takes a press now. A press on a handler that refuses it is still caught there
    // (a greyed-out button does nothing and starts nothing behind it).
    virtual bool AcceptsPointer() const { return true; }
    virtual void OnPointerDown(const PointerEvent& event) {}
    // Each frame the pointer stays down after the frame it went down.
    virtual void OnPointerDrag(const PointerEvent& event) {}
    // The pointer was released; `over` tells whether it was still over this handler's element.
    virtual void OnPointerUp(const PointerEvent& event, bool over) {}
    // The press was taken away (the handler was disabled or deactivated while pressed).
    virtual void OnPointerCancel() {}
};

}  // namespace engine::ui
