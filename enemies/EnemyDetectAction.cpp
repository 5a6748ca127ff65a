#include "enemies/EnemyDetectAction.h"

#include "enemies/EnemyController.h"
#include "engine/content/ComponentRegistry.h"
#include "game/LevelController.h"

BL_REGISTER_COMPONENT(EnemyDetectAction, t) {
    t.Base<engine::Behaviour>();
    t.Field("ec", &EnemyDetectAction::ec);
}

void EnemyDetectAction::Start() {
    if (LevelController* level = LevelController::inst.Get())
        if (PlayerController* player = level->pc.Get())
            target = &player->GetObject().GetTransform();
}
