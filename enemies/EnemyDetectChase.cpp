/*
 * Steers the enemy after the player and runs its swings as coroutines. StartAction only sets a
 * flag; Update then does the work through Chase. The agent's stopped state tells chasing from
 * attacking: BeginAttack sets it and starts the swing routine, and Chase clears it and kills that
 * routine once the player is out of reach.
 */
#include "enemies/EnemyDetectChase.h"

#include <glm/glm.hpp>

#include "enemies/EnemyController.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/routine/Scheduler.h"
#include "game/LevelController.h"

BL_REGISTER_COMPONENT(EnemyDetectChase, t) {
    t.Base<EnemyDetectAction>();
    t.Field("attackRadius", &EnemyDetectChase::attackRadius);
    t.Field("attackRate", &EnemyDetectChase::attackRate);
    t.Field("attackHitTime", &EnemyDetectChase::attackHitTime);
    t.Operation("Hit", &EnemyDetectChase::Hit);
}

void EnemyDetectChase::StartAction() {
    if (!EnemyDead()) inAction = true;
}

void EnemyDetectChase::StopAction() {
    inAction = false;
}

bool EnemyDetectChase::AttackDistance() const {
    const engine::Transform* player = target.Get();
    if (!player) return false;
    return glm::distance(player->Position(), GetTransform().Position()) <= attackRadius;
}

void EnemyDetectChase::Update() {
    if (!inAction || EnemyDead()) return;
    Chase();
}

void EnemyDetectChase::Chase() {
    EnemyController* controller = ec.Get();
    engine::NavAgent* agent = controller->nmAgent.Get();
    if (!agent) return;
    if (!controller->IsActiveAndEnabled() || agent->IsStopped()) {
        // AttackDistance is also false without a player, so losing the target ends the swings too.
        // The new destination is set in the next Update.
        if (AttackDistance()) return;
        // The player stepped out of reach: no more swings, run again.
        engine::Scheduler::KillAll(AttackTag());
        agent->SetStopped(false);
        return;
    }
    if (const engine::Transform* player = target.Get()) agent->SetDestination(player->Position());
    if (AttackDistance()) BeginAttack();
}

void EnemyDetectChase::BeginAttack() {
    EnemyController* controller = ec.Get();
    if (const engine::Transform* player = target.Get()) controller->GetTransform().LookAt(*player);
    // Must be set with the routine's start: it sends later Updates into the stopped branch, which
    // keeps them from starting a second routine.
    controller->nmAgent->SetStopped(true);
    engine::Scheduler::Run(_Attack(this), AttackTag());
}

void EnemyDetectChase::Hit() {
    // Reach is measured again at the moment of the hit: with radius 1.5, a player now 1.6 away is
    // missed.
    if (!AttackDistance() || EnemyDead()) return;
    if (LevelController* level = LevelController::inst.Get())
        if (PlayerController* player = level->pc.Get()) player->GetDamage(false);
}

engine::Routine EnemyDetectChase::_Attack(engine::Ref<EnemyDetectChase> self) {
    for (EnemyDetectChase* chase = self.Get(); chase && !chase->EnemyDead(); chase = self.Get()) {
        co_await engine::WaitSeconds(chase->attackRate);
        // A swing is due; an enemy that died while waiting swings no more.
        chase = self.Get();
        if (!chase || chase->EnemyDead()) co_return;
        chase->FireAttack();
        // Runs beside this loop, so the hit delay does not stretch the interval: with rate 1.0 and
        // hit time 0.4, swings come at 1.0 and 2.0, hits at 1.4 and 2.4.
        engine::Scheduler::Run(_Hit(self, chase->attackHitTime));
    }
}

engine::Routine EnemyDetectChase::_Hit(engine::Ref<EnemyDetectChase> self, float delay) {
    co_await engine::WaitSeconds(delay);
    if (EnemyDetectChase* chase = self.Get()) chase->Hit();
}
