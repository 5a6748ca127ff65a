/*
 * Passes contact callbacks on to scene-wired events together with a number. All six events share
 * the one `value`, so a listener that changes it on one kind of contact affects what the others
 * send later.
 */
#include "props/CollisionEventsFloat.h"

#include "engine/content/ComponentRegistry.h"

BL_REGISTER_COMPONENT(CollisionEventsFloat, t) {
    t.Base<engine::Behaviour>();
    // Registered like the events, so each placed object can carry its own number.
    t.Field("value", &CollisionEventsFloat::value);
    t.Field("OnCollisionEnterEvent", &CollisionEventsFloat::OnCollisionEnterEvent);
    t.Field("OnCollisionStayEvent", &CollisionEventsFloat::OnCollisionStayEvent);
    t.Field("OnCollisionExitEvent", &CollisionEventsFloat::OnCollisionExitEvent);
    t.Field("OnTriggerEnterEvent", &CollisionEventsFloat::OnTriggerEnterEvent);
    t.Field("OnTriggerStayEvent", &CollisionEventsFloat::OnTriggerStayEvent);
    t.Field("OnTriggerExitEvent", &CollisionEventsFloat::OnTriggerExitEvent);
}

// Each raise passes `value` by copy, taken before the first listener runs.

void CollisionEventsFloat::OnCollisionEnter(const engine::Collision& collision) {
    OnCollisionEnterEvent.Invoke(collision, value);
}

void CollisionEventsFloat::OnCollisionStay(const engine::Collision& collision) {
    OnCollisionStayEvent.Invoke(collision, value);
}

void CollisionEventsFloat::OnCollisionExit(const engine::Collision& collision) {
    OnCollisionExitEvent.Invoke(collision, value);
}

void CollisionEventsFloat::OnTriggerEnter(engine::Collider& other) {
    // If a listener changes `value` from 45 to -45 during this raise, the listeners after it still
    // get 45, and the next raise sends -45.
    OnTriggerEnterEvent.Invoke(&other, value);
}

void CollisionEventsFloat::OnTriggerStay(engine::Collider& other) {
    OnTriggerStayEvent.Invoke(&other, value);
}

void CollisionEventsFloat::OnTriggerExit(engine::Collider& other) {
    OnTriggerExitEvent.Invoke(&other, value);
}
