/*
 * Turns the joystick's direction into a step each frame, applied either to the element's anchored
 * position or to the world transform.
 */
#include "engine/ui/JoystickMover.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void JoystickMover::Update() {
    FloatingJoystick* stick = joystick.Get();
    if (!stick) return;
    const glm::vec2 d = stick->Direction();
    // Leaving here keeps the last facing when the stick is idle, and SetForward is not handed a
    // zero vector.
    if (d == glm::vec2(0.0f)) return;
    // The direction's length scales the step: half tilt at speed 3 covers 1.5 units a second.
    const float step = speed * Time::DeltaTime();
    if (onCanvas) {
        if (auto* rect = GetObject().GetComponent<RectTransform>())
            rect->anchoredPosition += d * step;
        return;
    }
    Transform& t = GetTransform();
    t.Translate(glm::vec3(d.x, 0, d.y) * step);
    if (faceDirection) t.SetForward(glm::vec3(d.x, 0, d.y));
}

}  // namespace engine::ui

using engine::ui::JoystickMover;

BL_REGISTER_COMPONENT(JoystickMover, t) {
    t.Base<engine::Behaviour>();
    t.Field("joystick", &JoystickMover::joystick);
    t.Field("speed", &JoystickMover::speed);
    t.Field("onCanvas", &JoystickMover::onCanvas);
    t.Field("faceDirection", &JoystickMover::faceDirection);
}
