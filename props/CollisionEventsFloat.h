#pragma once
// CollisionEventsFloat: CollisionEvents whose events also carry `value`, read once per raise, so
// every listener of one raise gets the same number even when a listener changes `value` (a
// FloatChanger flipping the angle of a turn trigger for the next pass).
//
//   {"type": "CollisionEventsFloat", "value": 45, "OnTriggerEnterEvent": [
//     {"object": 3, "component": "LevelController", "operation": "TurnPlayer"},
//     {"object": 9, "component": "FloatChanger", "operation": "ChangeFloat"}]}

#include "engine/core/Behaviour.h"
#include "props/EventColliderFloat.h"
#include "props/EventCollisionFloat.h"

class CollisionEventsFloat : public engine::Behaviour {
public:
    float value = 0.0f;
    EventCollisionFloat OnCollisionEnterEvent;
    EventCollisionFloat OnCollisionStayEvent;
    EventCollisionFloat OnCollisionExitEvent;
    EventColliderFloat OnTriggerEnterEvent;
    EventColliderFloat OnTriggerStayEvent;
    EventColliderFloat OnTriggerExitEvent;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
