/*
 * Supplies the attack power for the contact handling in Powerup.
 */
#include "player/PowerupAttack.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Trace.h"
#include "game/LevelController.h"

BL_REGISTER_COMPONENT(PowerupAttack, t) {
    t.Base<Powerup>();
}

void PowerupAttack::ActivatePower() {
    engine::Trace::Event("powerup", engine::Value::MakeObject({{"type", "attack"}}));
    if (LevelController* level = LevelController::inst.Get())
        if (PlayerController* player = level->pc.Get()) player->PowerAttack();
    // Runs even when no level or player was found, so the pickup is spent either way.
    GetObject().SetActive(false);
}
