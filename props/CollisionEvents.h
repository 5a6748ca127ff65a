#pragma once
// CollisionEvents: relays its object's six contact callbacks to scene-wired events of the same
// names, so a level designer can make any shape a switch (an end gate, a pressure plate).
// Collision enter, stay (once per physics step while the contact lasts) and exit carry the
// collision; trigger enter, stay and exit carry the other shape.
//
//   {"type": "CollisionEvents", "OnTriggerEnterEvent": [{"object": 1,
//     "component": "LevelController", "operation": "TryEndLevel"}]}

#include "engine/core/Behaviour.h"
#include "props/EventCollider.h"
#include "props/EventCollision.h"

class CollisionEvents : public engine::Behaviour {
public:
    EventCollision OnCollisionEnterEvent;
    EventCollision OnCollisionStayEvent;
    EventCollision OnCollisionExitEvent;
    EventCollider OnTriggerEnterEvent;
    EventCollider OnTriggerStayEvent;
    EventCollider OnTriggerExitEvent;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
