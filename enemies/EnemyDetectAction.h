#pragma once
// EnemyDetectAction: the one attack behaviour of an enemy (chasing, bashing, shooting). Its
// EnemyController starts it when the player's body enters the enemy's detection volume and
// stops it when the body leaves, at the enemy's death and at the level's end.
//
// At its start `target` becomes the level's player transform (LevelController::inst->pc);
// the controller writes itself into `ec` at its own start.
//
// Attack routines run on the shared scheduler under AttackTag(), "_Attack<object id>", so
// that StopAction can kill exactly this enemy's routines. They hold a handle on the behaviour
// and end once it is gone.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class EnemyController;

class EnemyDetectAction : public engine::Behaviour {
public:
    engine::Ref<EnemyController> ec;

    virtual void StartAction() = 0;
    virtual void StopAction() = 0;

    // "_Attack" followed by the decimal instance id of this behaviour's object.
    std::string AttackTag() const;

protected:
    void Start() override;

    // True once the owning enemy has died (or when it has no live controller).
    bool EnemyDead() const;
    // Fires the enemy's "Attack" trigger and records the attack in the trace.
    void FireAttack();
    // Starts a look-at tween towards the target about the vertical axis.
    void TurnTowardsTarget(float duration);

    engine::Ref<engine::Transform> target;
    bool inAction = false;
};
