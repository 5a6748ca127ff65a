#include "enemies/BowBehavour.h"

#include <algorithm>

#include "enemies/EnemyController.h"
#include "enemies/EnemyDetectAttack.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Scheduler.h"

BL_REGISTER_STATE_HOOK(BowBehavour, t) {
    t.Field("projectileSpawnTime", &BowBehavour::projectileSpawnTime);
    t.Field("projectileShootTime", &BowBehavour::projectileShootTime);
}

void BowBehavour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) {
    // The archer is the enemy that holds the animator (the root of a template instance); the
    // nearest one above it, so archers may be grouped under other objects of a level.
    const EnemyController* enemy = animator.GetComponentInParent<EnemyController>(true);
    const engine::Ref<EnemyDetectAttack> bow =
        enemy ? engine::RefCast<EnemyDetectAttack>(enemy->detectAction) : nullptr;
    if (!bow) {
        engine::Log::Error("BowBehavour on '" + animator.GetObject().Name() +
                           "': no EnemyController with an EnemyDetectAttack holds this animator; "
                           "no arrow");
        return;
    }
    engine::Scheduler::Run(
        Shot(bow, projectileSpawnTime, std::max(0.0f, projectileShootTime - projectileSpawnTime)));
}

engine::Routine BowBehavour::Shot(engine::Ref<EnemyDetectAttack> bow, float spawnAfter,
                                  float releaseAfter) {
    co_await engine::WaitSeconds(spawnAfter);
    if (EnemyDetectAttack* attack = bow.Get()) attack->SpawnProjectile();
    // The aim line warns for the last kAimWarningSeconds of the draw (all of it if shorter).
    const float quiet = std::max(0.0f, releaseAfter - kAimWarningSeconds);
    co_await engine::WaitSeconds(quiet);
    if (EnemyDetectAttack* attack = bow.Get()) attack->ShowAimLine(true);
    co_await engine::WaitSeconds(releaseAfter - quiet);
    if (EnemyDetectAttack* attack = bow.Get()) attack->ReleaseProjectile();
}
