/*
 * Gives attack behaviours their shared means: the player's transform, a routine tag for this
 * enemy, the death test, the attack trigger and the turn. Derived classes decide when to use them.
 */
#include "enemies/EnemyDetectAction.h"

#include "enemies/EnemyController.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Trace.h"
#include "engine/tween/Tweens.h"
#include "game/LevelController.h"

BL_REGISTER_COMPONENT(EnemyDetectAction, t) {
    t.Base<engine::Behaviour>();
    t.Field("ec", &EnemyDetectAction::ec);
}

void EnemyDetectAction::Start() {
    // Looked up only once; if the level or its player is missing at this moment, `target` stays
    // empty and TurnTowardsTarget does nothing.
    if (LevelController* level = LevelController::inst.Get())
        if (PlayerController* player = level->pc.Get())
            target = &player->GetObject().GetTransform();
}

std::string EnemyDetectAction::AttackTag() const {
    // Object 42 gives "_Attack42"; starting and killing must both use this string.
    return "_Attack" + std::to_string(GetObject().InstanceId());
}

bool EnemyDetectAction::EnemyDead() const {
    const EnemyController* controller = ec.Get();
    return !controller || controller->dead;
}

void EnemyDetectAction::FireAttack() {
    EnemyController* controller = ec.Get();
    if (!controller) return;
    engine::Trace::Event("enemy_attack",
                         engine::Value::MakeObject({{"object", controller->GetObject().Name()}}));
    if (EnemyAnimatorController* front = controller->anim.Get()) front->SetAttack();
}

void EnemyDetectAction::TurnTowardsTarget(float duration) {
    // The tween gets a position, not the transform, so following a moving player takes repeated
    // calls.
    if (const engine::Transform* player = target.Get())
        engine::Tweens::LookAt(GetTransform(), player->Position(), duration,
                               engine::LookAxis::Vertical);
}
