/*
 * Supplies the shield power for the contact handling in Powerup, with a duration set in the scene.
 */
#include "player/PowerupShield.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Trace.h"
#include "game/LevelController.h"

BL_REGISTER_COMPONENT(PowerupShield, t) {
    t.Base<Powerup>();
    t.Field("time", &PowerupShield::time);
}

void PowerupShield::ActivatePower() {
    engine::Trace::Event("powerup", engine::Value::MakeObject({{"type", "shield"}}));
    if (LevelController* level = LevelController::inst.Get())
        if (PlayerController* player = level->pc.Get()) player->Invincible(time, true);
    // Outside the null checks, so the pickup goes even if nobody was shielded.
    GetObject().SetActive(false);
}
