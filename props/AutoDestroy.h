#pragma once
// AutoDestroy: removes its object `sec` seconds (scaled time) after the component becomes
// enabled. Every enabling schedules a removal of its own; an earlier one still stands, so
// disabling the component does not save the object.

#include "engine/core/Behaviour.h"

class AutoDestroy : public engine::Behaviour {
public:
    float sec = 1.0f;

protected:
    void OnEnable() override;
};
