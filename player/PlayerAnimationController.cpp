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

void PlayerAnimationController::SetMotion(const glm::vec3& v) {
    if (v.y < _fallVelocity && !_land) anim->SetBool("Fall", true);
    anim->SetFloat("Speed", v.x * v.x + v.z * v.z);
}

void PlayerAnimationController::SetDeath() {
    anim->SetTrigger("Death");
}

void PlayerAnimationController::SetLand() {
    anim->SetBool("Fall", false);
    engine::Scheduler::Run(_LandHelp(engine::Ref<PlayerAnimationController>(this), _landWait));
}

void PlayerAnimationController::SetSpinAttack(bool active) {
    weaponAnim->SetBool("SpinAttack", active);
    anim->SetBool("SpinAttack", active);
}

void PlayerAnimationController::SetPowerAttack() {
    anim->SetTrigger("PowerAttack");
    weaponAnim->SetTrigger("PowerAttack");
}
