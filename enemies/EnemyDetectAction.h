#pragma once
// EnemyDetectAction: the one attack behaviour of an enemy (chasing, bashing, shooting). Its
// EnemyController starts it when the player's body enters the enemy's detection volume and
// stops it when the body leaves, at the enemy's death and at the level's end.
//
// At its start `target` becomes the level's player transform (LevelController::inst->pc);
// the controller writes itself into `ec` at its own start.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class EnemyController;

class EnemyDetectAction : public engine::Behaviour {
public:
    engine::Ref<EnemyController> ec;

    virtual void StartAction() = 0;
    virtual void StopAction() = 0;

protected:
    void Start() override;

    engine::Ref<engine::Transform> target;
    bool inAction = false;
};
