#pragma once
// JoystickMover: moves its object by a joystick's direction, for samples and simple props. In
// the world it moves on the ground plane (x right, y forward as +z) and turns to face the way it
// goes; on a canvas (with a RectTransform and `onCanvas`) it moves its anchored position.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/FloatingJoystick.h"

namespace engine::ui {

class JoystickMover : public Behaviour {
public:
    Ref<FloatingJoystick> joystick;
    float speed = 3;  // world units (or canvas units) per second at full tilt
    bool onCanvas = false;
    bool faceDirection = true;

protected:
    void Update() override;
};

}  // namespace engine::ui
