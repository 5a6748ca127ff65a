/*
 * Runs the bow attack in two strands. StartAction launches a tagged routine that repeats the
 * attack triggers, while Update keeps turning the enemy as long as `inAction` is set; StopAction
 * ends both. The arrow itself is driven by outside calls, where SpawnProjectile must precede
 * ReleaseProjectile because the arrow passes between them in `_currentProj`.
 */
#include "enemies/EnemyDetectAttack.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/routine/Scheduler.h"
#include "engine/tween/Tweens.h"

BL_REGISTER_COMPONENT(EnemyDetectAttack, t) {
    t.Base<EnemyDetectAction>();
    t.Field("attackRate", &EnemyDetectAttack::attackRate);
    t.Field("weaponAnim", &EnemyDetectAttack::weaponAnim);
    t.Field("projectile", &EnemyDetectAttack::projectile);
    t.Field("projectileHand", &EnemyDetectAttack::projectileHand);
}

namespace {

// Where the arrow is aimed: this far above the player's pivot.
constexpr glm::vec3 kAimAbovePivot{0.0f, 1.0f, 0.0f};
// The warning line: thin, red, fading towards the player.
constexpr float kAimLineWidth = 0.05f;
constexpr engine::Color kAimLineColor{1.0f, 0.22f, 0.18f, 0.85f};

}  // namespace

void EnemyDetectAttack::StartAction() {
    if (EnemyDead()) return;
    inAction = true;
    engine::Scheduler::Run(_Attack(this), AttackTag());
}

void EnemyDetectAttack::StopAction() {
    ShowAimLine(false);
    engine::Scheduler::KillAll(AttackTag());
    // Update starts a half-second turn each frame, so one may still be under way; without this the
    // enemy would go on turning after the stop.
    engine::Tweens::Kill(GetTransform());
    inAction = false;
}

void EnemyDetectAttack::Update() {
    if (inAction && !EnemyDead()) TurnTowardsTarget(_lookRotSpeed);
}

engine::Routine EnemyDetectAttack::_Attack(engine::Ref<EnemyDetectAttack> self) {
    // The handle is read again after every wait, since the behaviour may have been destroyed or
    // its enemy killed meanwhile; a pointer kept across the wait could dangle.
    for (EnemyDetectAttack* bow = self.Get(); bow && !bow->EnemyDead(); bow = self.Get()) {
        if (engine::Animator* weapon = bow->weaponAnim.Get()) weapon->SetTrigger("Attack");
        bow->FireAttack();
        co_await engine::WaitSeconds(bow->attackRate);
    }
}

void EnemyDetectAttack::SpawnProjectile() {
    if (EnemyDead()) return;
    const Projectile* original = projectile.Get();
    engine::Transform* hand = projectileHand.Get();
    if (!original || !hand) return;
    // The hand is passed as the parent, so the arrow follows it until ReleaseProjectile detaches
    // it.
    engine::SceneObject* copy =
        engine::Instantiate(original->GetObject(), hand->Position(), hand->Rotation(), hand);
    if (!copy) return;
    // The arrow template may be kept switched off inside the archer; the copy flies.
    copy->SetActive(true);
    _currentProj = copy->GetComponent<Projectile>();
    engine::Trace::Event("arrow", engine::Value::MakeObject({{"object", copy->InstanceId()},
                                                             {"phase", "spawn"},
                                                             {"shooter", GetObject().Name()}}));
}

void EnemyDetectAttack::ShowAimLine(bool shown) {
    // Only showing is refused for a dead enemy. Hiding must still work, as ReleaseProjectile hides
    // the line before its own death test.
    if (shown && EnemyDead()) return;
    engine::AimLine* line = _aimLine.Get();
    // The line is created at the first showing and reused afterwards; a request to hide one that
    // was never made creates nothing.
    if (!line && shown) {
        engine::Transform* hand = projectileHand.Get();
        if (!hand) return;
        line = hand->GetObject().AddComponent<engine::AimLine>();
        line->width = kAimLineWidth;
        line->color = kAimLineColor;
        _aimLine = line;
    }
    if (!line) return;
    line->target = target;
    line->targetOffset = kAimAbovePivot;
    line->SetEnabled(shown);
}

bool EnemyDetectAttack::AimLineShown() const {
    const engine::AimLine* line = _aimLine.Get();
    return line && line->IsActiveAndEnabled();
}

void EnemyDetectAttack::ReleaseProjectile() {
    ShowAimLine(false);
    Projectile* arrow = _currentProj.Get();
    if (EnemyDead() || !arrow) return;
    engine::Transform& transform = arrow->GetTransform();
    // Detached first, so that the hand's further movement no longer carries the arrow along.
    transform.SetParent(nullptr, true);
    // A player pivot at (2, 0, 5) is aimed at as (2, 1, 5), the same point the aim line uses; with
    // no target the arrow is activated without being re-aimed.
    if (const engine::Transform* player = target.Get())
        transform.LookAt(player->Position() + kAimAbovePivot);
    arrow->Activate();
}
