#pragma once
// Powerup: a pickup on an object with a trigger collider. When the player's own object (the
// level's `pc`) enters the trigger, the pickup grants its power; any other collider, the
// player's sword or other children included, is ignored.

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"

class Powerup : public engine::Behaviour {
public:
    // Grants the power to the level's player and takes the pickup away.
    virtual void ActivatePower() = 0;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
