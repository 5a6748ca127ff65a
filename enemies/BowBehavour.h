#pragma once
// BowBehavour: the hook on the archer animator's attack state that times the arrow. Each time
// the state is entered it starts a shot on the shared scheduler: `projectileSpawnTime` seconds
// later the arrow appears in the hand (EnemyDetectAttack::SpawnProjectile), and at
// `projectileShootTime` it is released (ReleaseProjectile). The shot is not under the attack
// tag, so it completes after StopAction, unless the archer has died by then.
//
// The archer is the nearest EnemyController at or above the animator's object (the root of an
// archer template's instance); its detectAction must be an EnemyDetectAttack (otherwise the
// shot is logged as a content fault and dropped).

#include "engine/anim/AnimatorStateHook.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

class EnemyDetectAttack;

class BowBehavour : public engine::AnimatorStateHook {
public:
    // How long before the release the archer's aim line shows, so a player can dodge.
    static constexpr float kAimWarningSeconds = 0.4f;

    float projectileSpawnTime = 0;  // seconds after the state is entered
    float projectileShootTime = 0;  // seconds after the state is entered; not before the spawn

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

private:
    static engine::Routine Shot(engine::Ref<EnemyDetectAttack> bow, float spawnAfter,
                                float releaseAfter);
};
