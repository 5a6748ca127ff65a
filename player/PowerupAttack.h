#pragma once
// PowerupAttack: the pickup that makes the player strike everything around it (its power
// attack).

#include "player/Powerup.h"

class PowerupAttack : public Powerup {
public:
    void ActivatePower() override;
};
