/*
 * Filters trigger contacts down to the player, then grants the subclass's power and announces the
 * pickup, in that order.
 */
#include "player/Powerup.h"

#include "engine/content/ComponentRegistry.h"
#include "game/LevelController.h"

BL_REGISTER_COMPONENT(Powerup, t) {
    t.Base<engine::Behaviour>();
}

void Powerup::OnTriggerEnter(engine::Collider& other) {
    const LevelController* level = LevelController::inst.Get();
    const PlayerController* player = level ? level->pc.Get() : nullptr;
    if (!player || &other.GetObject() != &player->GetObject()) return;
    // Taken before ActivatePower, which takes the pickup away.
    const glm::vec3 where = GetTransform().Position();
    ActivatePower();
    OnPickedUp.Raise(where);
}
