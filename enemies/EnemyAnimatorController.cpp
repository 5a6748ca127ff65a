/*
 * Passes an enemy's movement, attack and on/off requests to the animator held in `anim`; a request
 * made while that handle is empty is dropped.
 */
#include "enemies/EnemyAnimatorController.h"

#include "engine/content/ComponentRegistry.h"

BL_REGISTER_COMPONENT(EnemyAnimatorController, t) {
    t.Base<engine::Behaviour>();
    t.Field("anim", &EnemyAnimatorController::anim);
    t.Operation("SetAnimActive", &EnemyAnimatorController::SetAnimActive);
}

void EnemyAnimatorController::SetMotion(const glm::vec3& v) {
    // A velocity of (3, 7, 4) gives 9 + 16 = 25, so thresholds on "Speed" must be squared too.
    if (engine::Animator* animator = anim.Get()) animator->SetFloat("Speed", v.x * v.x + v.z * v.z);
}

void EnemyAnimatorController::SetAttack() {
    if (engine::Animator* animator = anim.Get()) animator->SetTrigger("Attack");
}

void EnemyAnimatorController::SetAnimActive(bool active) {
    if (engine::Animator* animator = anim.Get()) animator->SetEnabled(active);
}
