#pragma once
// GravitySwitch: holds a body frozen in place or lets it fall (a platform that drops once the
// player is on it). Meant for scene events; no game code calls it.
//
// Trace: `gravity_switch` {object, active}.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"

class GravitySwitch : public engine::Behaviour {
public:
    engine::Ref<engine::RigidBody> rb;

    // Bindable. True: gravity on, dynamic, no constraints. False: gravity off, kinematic, every
    // position and rotation axis frozen.
    void GravityActive(bool active);
};
