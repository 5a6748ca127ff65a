#pragma once
// Powerup: a pickup on an object with a trigger collider. When the player's own object (the
// level's `pc`) enters the trigger, the pickup grants its power; any other collider, the
// player's sword or other children included, is ignored.

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"

class Powerup : public engine::Behaviour {
public:
    // Raised when the player takes a pickup, with where it was.
    static inline engine::Event<glm::vec3> OnPickedUp;

    // Grants the power to the level's player and takes the pickup away.
    virtual void ActivatePower() = 0;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
