/*
 * Ties an enemy's parts together: each frame the agent's velocity goes to the animation front end,
 * trigger contacts with the player start and stop the attack behaviour, and damage from any source
 * ends in GetDamage. The `dead` flag set there turns off motion updates, trigger reactions and
 * further damage, and the attack behaviour reads it through its `ec` handle. Start fills that
 * handle.
 */
#include "enemies/EnemyController.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "game/LevelController.h"
#include "ui/MenuUI.h"

BL_REGISTER_COMPONENT(EnemyController, t) {
    t.Base<engine::Behaviour>();
    t.Field("nmAgent", &EnemyController::nmAgent);
    t.Field("anim", &EnemyController::anim);
    t.Field("detectAction", &EnemyController::detectAction);
    t.Field("col", &EnemyController::col);
    t.Field("gfx", &EnemyController::gfx);
    t.Field("deadGfx", &EnemyController::deadGfx);
    t.Field("deathPs", &EnemyController::deathPs);
    t.Field("explForceForward", &EnemyController::explForceForward);
    t.Field("explForceRight", &EnemyController::explForceRight);
    t.Operation("Stop", &EnemyController::Stop);
    t.Operation("GetDamage", &EnemyController::GetDamage);
    t.Operation("OnSlice", &EnemyController::OnSlice);
}

namespace {

// Matches only the object that carries the PlayerController itself, and answers false while there
// is no level or no player.
bool IsPlayerObject(const engine::Collider& other) {
    LevelController* level = LevelController::inst.Get();
    PlayerController* player = level ? level->pc.Get() : nullptr;
    return player && &other.GetObject() == &player->GetObject();
}

}  // namespace

void EnemyController::Start() {
    // EnemyDead treats an empty `ec` as a dead enemy, so an attack cannot start until this handle
    // is set.
    if (EnemyDetectAction* action = detectAction.Get()) action->ec = this;
}

void EnemyController::Update() {
    if (!dead) {
        EnemyAnimatorController* front = anim.Get();
        engine::NavAgent* agent = nmAgent.Get();
        if (front && agent) front->SetMotion(agent->Velocity());
    }
    // Stands outside the `dead` test, so a dead enemy still reacts to the first press. Each enemy
    // has its own flag, which is set even when there is no menu, so there is no second try.
    if (!gameStarted && engine::Input::PointerDown()) {
        gameStarted = true;
        if (MenuUI* menu = MenuUI::Instance()) menu->HideTutorial();
    }
}

void EnemyController::OnTriggerEnter(engine::Collider& other) {
    if (dead || !IsPlayerObject(other)) return;
    if (EnemyDetectAction* action = detectAction.Get()) action->StartAction();
}

void EnemyController::OnTriggerExit(engine::Collider& other) {
    // A dead enemy needs no stop here, because GetDamage has already called StopAction.
    if (dead || !IsPlayerObject(other)) return;
    if (EnemyDetectAction* action = detectAction.Get()) action->StopAction();
}

void EnemyController::Stop() {
    if (EnemyDetectAction* action = detectAction.Get()) action->StopAction();
}

void EnemyController::OnSlice() {
    GetDamage(false);
}

void EnemyController::GetDamage(bool) {
    if (dead) return;
    if (engine::ParticleEffect* ps = deathPs.Get()) ps->Play();
    if (EnemyDetectAction* action = detectAction.Get()) action->StopAction();
    if (EnemyAnimatorController* front = anim.Get())
        if (engine::Animator* animator = front->anim.Get()) animator->SetEnabled(false);
    if (engine::NavAgent* agent = nmAgent.Get(); agent && agent->IsActiveAndEnabled())
        agent->SetStopped(true);
    if (engine::SceneObject* live = gfx.Get()) live->SetActive(false);
    // Must come before the impulse loop, which skips inactive bodies: pieces still switched off
    // would get no push.
    if (engine::SceneObject* pieces = deadGfx.Get()) pieces->SetActive(true);
    if (engine::Collider* body = col.Get()) body->SetEnabled(false);
    // Set before EnemyDeath is called, so damage arriving from within that call returns at the
    // guard above and the death is not counted twice.
    dead = true;
    engine::Random& random = engine::World::Current()->GetRandom();
    for (engine::RigidBody* piece : GetObject().GetComponentsInChildren<engine::RigidBody>()) {
        if (!piece->IsActiveAndEnabled()) continue;
        // Drawn anew for each piece, so they scatter; a range of (-2, 2) pushes a piece up to 2 to
        // either side along its own axes.
        const float right = random.Range(explForceRight.x, explForceRight.y);
        const float forward = random.Range(explForceForward.x, explForceForward.y);
        piece->AddRelativeForce({right, 0.0f, forward}, engine::ForceMode::Impulse);
    }
    LevelController* level = LevelController::inst.Get();
    // "left" is worked out from the count before EnemyDeath runs: with `enemyCount` at 3 it
    // records 2, and without a level 0.
    engine::Trace::Event("enemy_death",
                         engine::Value::MakeObject({{"object", GetObject().Name()},
                                                    {"left", level ? level->enemyCount - 1 : 0}}));
    if (level) level->EnemyDeath();
}
