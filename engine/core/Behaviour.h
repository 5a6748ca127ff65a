#pragma once
// Behaviour: a component with per-frame callbacks, contact callbacks and hosted routines.
//
// Order within a frame (see World.h): FixedUpdate per physics step, then contacts of that step;
// Start once before the first Update (and before the first FixedUpdate) after the behaviour
// became enabled and active; Update; routines; LateUpdate.
// Contact callbacks are delivered after the physics step that produced them, so a handler may
// destroy or deactivate anything, the other object included.
// Routines started here end when the object is deactivated or destroyed (disabling the
// behaviour alone does not end them).

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {

class Collider;
struct Collision;
struct ControllerHit;

class Behaviour : public Component {
public:
    // Runs the routine's first step at once. On an inactive object nothing starts and an
    // invalid handle is returned (and the routine is dropped).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed actions hosted by this behaviour (they end with its routines).
    RoutineHandle After(float seconds, std::function<void()> action);
    RoutineHandle AfterNextFrame(std::function<void()> action);

    bool HasStarted() const { return _started; }

    // Contact callbacks, called by the physics module after a step.
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    // The character mover hit a shape during a move made by this object's mover.
    virtual void OnControllerHit(const ControllerHit& hit) {}

protected:
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

private:
    friend class World;
    void OnLiveChanged(bool live) override;
    bool _started = false;
    bool _startQueued = false;
    int _updateSlot = -1;
};

}  // namespace engine
