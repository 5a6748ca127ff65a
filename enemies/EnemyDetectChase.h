#pragma once
// EnemyDetectChase: the melee attack. While the player is in the detection volume the enemy
// runs after it on the navigation mesh; within `attackRadius` it stops, faces the player and
// swings every `attackRate` seconds (the first swing `attackRate` after it stopped). A swing
// lands `attackHitTime` after it began, and kills only if the player is still in range and
// the enemy alive.
//
// StopAction only clears `inAction`: an agent that was chasing goes on to its last
// destination, and a running attack routine keeps swinging (each hit still needs the player
// in range) until the enemy dies or the player steps out of range while the chase is on.
// Hits run untagged, so a swing that has begun always tests its hit.

#include "enemies/EnemyDetectAction.h"
#include "engine/routine/Routine.h"

class EnemyDetectChase : public EnemyDetectAction {
public:
    float attackRadius = 1.5f;   // world units; equal counts as in range
    float attackRate = 1.0f;     // seconds before the first swing and between swings
    float attackHitTime = 0.4f;  // seconds from a swing to its hit test

    void StartAction() override;
    void StopAction() override;
    // The player is within attackRadius (false without a player).
    bool AttackDistance() const;
    // One swing's hit test and damage, at once (for animation events of the model).
    void Hit();

protected:
    void Update() override;

private:
    void Chase();
    void BeginAttack();
    static engine::Routine _Attack(engine::Ref<EnemyDetectChase> self);
    static engine::Routine _Hit(engine::Ref<EnemyDetectChase> self, float delay);
};
