#pragma once
// Rotator: turns its object about the world's up axis a quarter turn at a time, endlessly, each
// quarter taking `duration` / 4 seconds with the Flash ease (a blade trap's flicking swing).

#include "engine/core/Behaviour.h"

class Rotator : public engine::Behaviour {
public:
    float duration = 5.0f;  // seconds for a full turn

    // Bindable: a fresh endless sequence of quarter turns to 90, 180, 270 and 360 degrees of
    // world yaw, starting from the current rotation.
    void StartRotation();
    // Bindable: stops every tween of this transform where it is.
    void StopRotation();
    // Bindable: back to a yaw of 1 degree, then StartRotation.
    void Restart();

protected:
    void Start() override;
};
