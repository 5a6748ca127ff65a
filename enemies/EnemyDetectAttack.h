#pragma once
// EnemyDetectAttack: the bow attack. The enemy never walks; while the player is in the
// detection volume it keeps turning towards the player about the vertical axis and fires its
// attack animation at once and then every `attackRate` seconds. The arrows are timed by the
// animation: the BowBehavour hook on the animator's attack state calls SpawnProjectile (a
// copy of `projectile` in the hand, riding with it) and later ReleaseProjectile (detached,
// aimed one unit above the player's pivot, activated). A dead archer neither spawns nor
// releases; an arrow cut in the hand is never released.

#include "enemies/EnemyDetectAction.h"
#include "enemies/Projectile.h"
#include "engine/anim/Animator.h"
#include "engine/render/AimLine.h"
#include "engine/routine/Routine.h"

class EnemyDetectAttack : public EnemyDetectAction {
public:
    float attackRate = 2.0f;                   // seconds between attack cycles
    engine::Ref<engine::Animator> weaponAnim;  // the bow's own animator; may be absent
    engine::Ref<Projectile> projectile;        // the arrow copied for each shot
    engine::Ref<engine::Transform> projectileHand;

    void StartAction() override;
    // Kills the attack cycle and stops turning where the enemy stands.
    void StopAction() override;
    void SpawnProjectile();
    void ReleaseProjectile();
    // Shows (or hides) the thin line from the hand to where the arrow will fly, the player's
    // warning before a release; it is hidden again by the release, a stop and the archer's death.
    void ShowAimLine(bool shown);
    bool AimLineShown() const;

    // The arrow created last (held or released); empty once it is gone.
    engine::Ref<Projectile> CurrentProjectile() const { return _currentProj; }

protected:
    void Update() override;

private:
    static engine::Routine _Attack(engine::Ref<EnemyDetectAttack> self);

    engine::Ref<Projectile> _currentProj;
    engine::Ref<engine::AimLine> _aimLine;  // made on the hand at the first warning
    float _lookRotSpeed = 0.5f;             // seconds of each turning tween
};
