/*
 * Switches one referenced body between falling and frozen by setting gravity, kinematic state and
 * constraints together from a single flag, then traces the change.
 */
#include "props/GravitySwitch.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Trace.h"

BL_REGISTER_COMPONENT(GravitySwitch, t) {
    t.Base<engine::Behaviour>();
    t.Field("rb", &GravitySwitch::rb);
    t.Operation("GravityActive", &GravitySwitch::GravityActive);
}

void GravitySwitch::GravityActive(bool active) {
    engine::RigidBody* body = rb.Get();
    if (!body) return;
    body->SetUseGravity(active);
    body->SetKinematic(!active);
    // The constraints are replaced whole, so ones set on the body beforehand do not return when it
    // is released.
    body->SetConstraints(active ? engine::BodyConstraints::None
                                : engine::BodyConstraints::FreezeAll);
    engine::Trace::Event(
        "gravity_switch",
        engine::Value::MakeObject({{"object", body->GetObject().Name()}, {"active", active}}));
}
