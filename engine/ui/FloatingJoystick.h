#pragma once
// FloatingJoystick: the on-screen stick the player steers with. Put it on an element covering
// the area where a thumb may land (with a transparent Image to catch presses); `background` is
// the ring and `handle` the knob (a child of the ring, anchored at its centre).
//
// When the finger goes down in the area the ring appears centred there; dragging moves the knob
// and gives a direction within the unit disc: the offset from the ring's centre over the ring's
// radius, clamped to length 1, and zero while shorter than `deadZone`. The knob follows, up to
// `handleRange` radii. On release the joystick resets: direction zero, knob centred, ring hidden.
// Without a finger on it, WASD or the arrow keys (diagonals of length 1), or else the first
// gamepad's left stick, give the direction. The UiSystem updates it in its input step, so
// Update reads this frame's direction. Hiding the joystick's object resets it too.

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class FloatingJoystick : public Behaviour, public PointerHandler {
public:
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    float handleRange = 1;
    float deadZone = 0.1f;
    bool useKeyboard = true;
    bool useGamepad = true;

    // x right, y up (forward); length at most 1.
    glm::vec2 Direction() const { return _direction; }
    float Horizontal() const { return _direction.x; }
    float Vertical() const { return _direction.y; }
    bool IsHeld() const { return _held; }

    // Shows or hides the joystick's object (hiding resets it).
    void Show();
    void Hide();
    // Direction zero, knob centred, ring hidden; a press in progress is let go.
    void Reset();

    // The direction for an offset from the ring's centre (any units) and the ring's radius in the
    // same units.
    static glm::vec2 DirectionFor(const glm::vec2& offset, float radius, float deadZone);
    // The direction the four keys give (opposite keys cancel; diagonals have length 1).
    static glm::vec2 KeyDirection(bool up, bool down, bool left, bool right);
    // A stick's reading clamped to the unit disc, zero inside the dead zone.
    static glm::vec2 StickDirection(const glm::vec2& stick, float deadZone);

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event, bool over) override;
    void OnPointerCancel() override { Reset(); }
    // Reads the keys and the stick when no finger holds it; called by the UiSystem each frame.
    void UpdateFromDevices();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FollowPointer(const glm::vec2& windowPosition);
    glm::vec2 _direction{0.0f};
    glm::vec2 _pressPosition{0.0f};
    bool _held = false;
};

}  // namespace engine::ui
