/*
 * Passes contact callbacks on to events that a scene can wire, one event per callback. It keeps no
 * state and filters nothing, so listeners must decide for themselves which shapes matter.
 */
#include "props/CollisionEvents.h"

#include "engine/content/ComponentRegistry.h"

BL_REGISTER_COMPONENT(CollisionEvents, t) {
    t.Base<engine::Behaviour>();
    // These names are the keys under which scene data wires its listeners, so renaming one cuts
    // off the scenes that use it.
    t.Field("OnCollisionEnterEvent", &CollisionEvents::OnCollisionEnterEvent);
    t.Field("OnCollisionStayEvent", &CollisionEvents::OnCollisionStayEvent);
    t.Field("OnCollisionExitEvent", &CollisionEvents::OnCollisionExitEvent);
    t.Field("OnTriggerEnterEvent", &CollisionEvents::OnTriggerEnterEvent);
    t.Field("OnTriggerStayEvent", &CollisionEvents::OnTriggerStayEvent);
    t.Field("OnTriggerExitEvent", &CollisionEvents::OnTriggerExitEvent);
}

void CollisionEvents::OnCollisionEnter(const engine::Collision& collision) {
    OnCollisionEnterEvent.Invoke(collision);
}

void CollisionEvents::OnCollisionStay(const engine::Collision& collision) {
    OnCollisionStayEvent.Invoke(collision);
}

void CollisionEvents::OnCollisionExit(const engine::Collision& collision) {
    OnCollisionExitEvent.Invoke(collision);
}

// The trigger events carry a Ref to the shape, hence the address here, where the collision events
// take the whole Collision.
void CollisionEvents::OnTriggerEnter(engine::Collider& other) {
    OnTriggerEnterEvent.Invoke(&other);
}

void CollisionEvents::OnTriggerStay(engine::Collider& other) {
    OnTriggerStayEvent.Invoke(&other);
}

void CollisionEvents::OnTriggerExit(engine::Collider& other) {
    OnTriggerExitEvent.Invoke(&other);
}
