/*
 * Passes the player's motion and combat cues to two animators and keeps a fall from starting right
 * after a landing. SetMotion can only raise Fall; SetLand lowers it and starts the timed guard
 * that SetMotion checks.
 */
#include "player/PlayerAnimationController.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/routine/Scheduler.h"

BL_REGISTER_COMPONENT(PlayerAnimationController, t) {
    t.Base<engine::Behaviour>();
    t.Field("anim", &PlayerAnimationController::anim);
    t.Field("weaponAnim", &PlayerAnimationController::weaponAnim);
}

// The landing guard; the component may be gone (its level unloaded) when the wait ends.
engine::Routine PlayerAnimationController::_LandHelp(engine::Ref<PlayerAnimationController> self,
                                                     float seconds) {
    if (PlayerAnimationController* c = self.Get()) c->_land = true;
    co_await engine::WaitSeconds(seconds);
    if (PlayerAnimationController* c = self.Get()) c->_land = false;
}

// The animators are scene content; one that is missing (or gone) just hears nothing.
void PlayerAnimationController::SetMotion(const glm::vec3& v) {
    engine::Animator* body = anim.Get();
    if (!body) return;
    // The test is strict: -5.1 starts a fall and -5.0 does not. Slowing down later leaves Fall set
    // until SetLand.
    if (v.y < _fallVelocity && !_land) body->SetBool("Fall", true);
    // Squared, which saves a root: a velocity of 3 along x and 4 along z gives 25, not 5, so
    // animator thresholds must be squared too.
    body->SetFloat("Speed", v.x * v.x + v.z * v.z);
}

void PlayerAnimationController::SetDeath() {
    if (engine::Animator* body = anim.Get()) body->SetTrigger("Death");
}

void PlayerAnimationController::SetLand() {
    if (engine::Animator* body = anim.Get()) body->SetBool("Fall", false);
    engine::Scheduler::Run(_LandHelp(engine::Ref<PlayerAnimationController>(this), _landWait));
}

void PlayerAnimationController::SetSpinAttack(bool active) {
    if (engine::Animator* weapon = weaponAnim.Get()) weapon->SetBool("SpinAttack", active);
    if (engine::Animator* body = anim.Get()) body->SetBool("SpinAttack", active);
}

void PlayerAnimationController::SetPowerAttack() {
    if (engine::Animator* body = anim.Get()) body->SetTrigger("PowerAttack");
    if (engine::Animator* weapon = weaponAnim.Get()) weapon->SetTrigger("PowerAttack");
}
