#pragma once
// PlayerAnimationController: the front end through which the player controller sets the
// parameters of the body's animator and the sword's animator:
//   "Speed" (float, body)        the squared horizontal speed
//   "Fall" (bool, body)          true once sinking faster than 5 units/s, false at a landing
//   "Death" (trigger, body)
//   "SpinAttack" (bool)          sword first, then body
//   "PowerAttack" (trigger)      body first, then sword
// For `_landWait` seconds after a landing no fall may start (one guard routine per landing on
// the shared scheduler; the first to finish ends the guard).

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

class PlayerAnimationController : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Animator> weaponAnim;

    // `v` is the mover's velocity, units per second.
    void SetMotion(const glm::vec3& v);
    void SetDeath();
    void SetLand();
    void SetSpinAttack(bool active);
    void SetPowerAttack();

    bool IsLandGuarded() const { return _land; }

private:
    static engine::Routine _LandHelp(engine::Ref<PlayerAnimationController> self, float seconds);

    float _fallVelocity = -5.0f;
    bool _land = false;
    float _landWait = 0.2f;
};
