#pragma once
// DeathBox: a trigger volume that kills what walks into it (spikes, a turning blade, the swing
// of a bash enemy's weapon) and that the sword can cut harmless.
//
// A shape entering `trigger` is spared when it is a trigger itself or belongs to the root object
// of the box's own hierarchy (the body that carries the box); otherwise an IDamageable on the
// shape's own object gets GetDamage(absolute). Cutting the box switches off the boxes of both
// halves. A box is Armed until TurnOffBox, then Off for good.
//
// Trace: `death_box` {object, victim, forced} for each damage dealt, `box_off` {object} when an
// armed box is switched off.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/slice/IObjectSliced.h"

class DeathBox : public engine::Behaviour, public engine::IObjectSliced {
public:
    engine::Ref<engine::Collider> trigger;
    // Passed as `force`: true kills an invincible player too.
    bool absolute = false;

    // Bindable: when this component is enabled, switches `trigger` off; then disables the
    // component. A box already off keeps its trigger as it is.
    void TurnOffBox();

    void OnObjectSliced(engine::SceneObject& original, engine::SceneObject& negative,
                        engine::SceneObject& positive) override;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
