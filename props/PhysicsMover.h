#pragma once
// PhysicsMover: lets a character push rigid bodies it runs into (a crate to shove out of the
// way). Sits on the character's object: on each hit of its CharacterMover, while `active`, a
// dynamic body hit gains `multy` times the character's velocity. Kinematic and static shapes
// are left alone.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/CharacterMover.h"

class PhysicsMover : public engine::Behaviour {
public:
    bool active = false;
    engine::Ref<engine::CharacterMover> character;
    float multy = 0.0f;  // share of the character's velocity added to the pushed body

protected:
    void OnControllerHit(const engine::ControllerHit& hit) override;
};
