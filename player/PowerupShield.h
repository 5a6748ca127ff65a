#pragma once
// PowerupShield: the pickup that makes the player invulnerable for `time` seconds, with the
// shield bubble shown.

#include "player/Powerup.h"

class PowerupShield : public Powerup {
public:
    float time = 5.0f;  // seconds

    void ActivatePower() override;
};
