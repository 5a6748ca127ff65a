/*
 * Passes part of a character's motion on to the dynamic body it hits, by adding to that body's
 * velocity.
 */
#include "props/PhysicsMover.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/RigidBody.h"

BL_REGISTER_COMPONENT(PhysicsMover, t) {
    t.Base<engine::Behaviour>();
    t.Field("active", &PhysicsMover::active);
    t.Field("character", &PhysicsMover::character);
    t.Field("multy", &PhysicsMover::multy);
}

void PhysicsMover::OnControllerHit(const engine::ControllerHit& hit) {
    if (!active || !hit.collider) return;
    engine::RigidBody* body = hit.collider->AttachedRigidBody();
    const engine::CharacterMover* mover = character.Get();
    if (!body || body->IsKinematic() || !mover) return;
    // Neither mass nor frame time enters: with `multy` 0.5, a character moving at 3 adds 1.5 on
    // each hit, on top of what earlier hits gave.
    body->SetVelocity(body->Velocity() + mover->Velocity() * multy);
}
