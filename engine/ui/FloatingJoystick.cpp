/*
 * Produces one direction, at most 1 long, from a touch drag, the keyboard or a gamepad stick. A
 * press moves the ring under the pointer, and each drag measures the pointer against the ring's
 * centre and moves the handle to match. While a press is held it owns the direction; otherwise the
 * devices overwrite it on each update. Reset returns to the idle state and is shared by release,
 * hiding and disabling.
 */
#include "engine/ui/FloatingJoystick.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {
constexpr float kRingRadiusWithoutBackground = 100;  // canvas units
}  // namespace

// Scales the offset so the radius is 1, then caps the length: with radius 100, (30, 40) gives
// (0.3, 0.4) and (300, 400) gives (0.6, 0.8). Lengths under the dead zone give zero; those above
// are not rescaled, so the output starts at the dead zone's own length.
glm::vec2 FloatingJoystick::DirectionFor(const glm::vec2& offset, float radius, float deadZone) {
    if (radius <= 0) return glm::vec2(0.0f);
    glm::vec2 d = offset / radius;
    const float length = glm::length(d);
    if (length < deadZone || length <= 0) return glm::vec2(0.0f);
    if (length > 1) d /= length;
    return d;
}

glm::vec2 FloatingJoystick::KeyDirection(bool up, bool down, bool left, bool right) {
    // Opposite keys cancel out. Up with right gives about (0.71, 0.71), so diagonals are no longer
    // than straight directions.
    const glm::vec2 d(static_cast<float>(right) - static_cast<float>(left),
                      static_cast<float>(up) - static_cast<float>(down));
    const float length = glm::length(d);
    return length > 0 ? d / length : d;
}

glm::vec2 FloatingJoystick::StickDirection(const glm::vec2& stick, float deadZone) {
    return DirectionFor(stick, 1, deadZone);
}

void FloatingJoystick::Awake() {
    Reset();
}

void FloatingJoystick::OnEnable() {
    if (UiSystem* system = UiSystem::Current()) system->Add(*this);
}

void FloatingJoystick::OnDisable() {
    // Drops a press still in progress, so no direction stays behind while disabled.
    Reset();
    if (UiSystem* system = UiSystem::Current()) system->Remove(*this);
}

void FloatingJoystick::Show() {
    GetObject().SetActive(true);
}

void FloatingJoystick::Hide() {
    Reset();
    GetObject().SetActive(false);
}

void FloatingJoystick::Reset() {
    _direction = glm::vec2(0.0f);
    // Also hands the direction back to keyboard and gamepad.
    _held = false;
    if (RectTransform* h = handle.Get()) h->anchoredPosition = glm::vec2(0.0f);
    if (RectTransform* b = background.Get()) b->GetObject().SetActive(false);
}

void FloatingJoystick::OnPointerDown(const PointerEvent& event) {
    _held = true;
    _pressPosition = event.position;
    // The ring is placed and shown before FollowPointer, which measures from its current
    // placement.
    if (RectTransform* b = background.Get()) {
        b->anchoredPosition = b->AnchoredPositionAt(event.position);
        b->GetObject().SetActive(true);
    }
    FollowPointer(event.position);
}

void FloatingJoystick::OnPointerDrag(const PointerEvent& event) {
    FollowPointer(event.position);
}

void FloatingJoystick::OnPointerUp(const PointerEvent&, bool) {
    Reset();
}

void FloatingJoystick::FollowPointer(const glm::vec2& windowPosition) {
    RectTransform* b = background.Get();
    if (!b) {
        // Without a ring: the press point is the centre, with a ring of the default radius.
        auto* area = GetObject().GetComponent<RectTransform>();
        const float scale = area && area->GetCanvas() ? area->GetCanvas()->ScaleFactor() : 1.0f;
        // Window y points down and the direction's y up, hence the flip. Dividing by the scale
        // gives canvas units: 25 pixels at scale 0.5 are 50 units, half the default radius.
        const glm::vec2 offset = (windowPosition - _pressPosition) * glm::vec2(1, -1) / scale;
        _direction = DirectionFor(offset, kRingRadiusWithoutBackground, deadZone);
        return;
    }
    const Placement ring = b->CurrentPlacement();
    // Without a valid placement the previous direction is kept.
    if (!ring.valid) return;
    // Measured in the ring's local space, the same units as its size.
    const glm::vec2 local =
        ring.ToLocal(WindowToScreen(windowPosition, static_cast<float>(Screen::Height())));
    const glm::vec2 centre = ring.local.Center();
    // Half the shorter side, so a 200 by 160 ring has radius 80.
    const float radius = 0.5f * std::min(ring.local.size.x, ring.local.size.y);
    _direction = DirectionFor(local - centre, radius, deadZone);
    // The direction is already capped, so the handle stays within radius times handleRange of its
    // resting point, however far the pointer goes.
    if (RectTransform* h = handle.Get()) h->anchoredPosition = _direction * radius * handleRange;
}

void FloatingJoystick::UpdateFromDevices() {
    if (_held) return;
    glm::vec2 d(0.0f);
    if (useKeyboard)
        d = KeyDirection(Input::KeyHeld("w") || Input::KeyHeld("up"),
                         Input::KeyHeld("s") || Input::KeyHeld("down"),
                         Input::KeyHeld("a") || Input::KeyHeld("left"),
                         Input::KeyHeld("d") || Input::KeyHeld("right"));
    // The stick is read only when the keys give nothing, including when opposite keys cancel.
    if (d == glm::vec2(0.0f) && useGamepad) d = StickDirection(Input::GamepadLeftStick(), deadZone);
    // Written even when zero, so letting go of the keys or stick stops the movement.
    _direction = d;
}

}  // namespace engine::ui

using engine::ui::FloatingJoystick;

BL_REGISTER_COMPONENT(FloatingJoystick, t) {
    t.Base<engine::Behaviour>();
    t.Field("background", &FloatingJoystick::background);
    t.Field("handle", &FloatingJoystick::handle);
    t.Field("handleRange", &FloatingJoystick::handleRange);
    t.Field("deadZone", &FloatingJoystick::deadZone);
    t.Field("useKeyboard", &FloatingJoystick::useKeyboard);
    t.Field("useGamepad", &FloatingJoystick::useGamepad);
    t.Operation("Show", &FloatingJoystick::Show);
    t.Operation("Hide", &FloatingJoystick::Hide);
    t.Operation("Reset", &FloatingJoystick::Reset);
}
