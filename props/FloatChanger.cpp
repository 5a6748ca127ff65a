/*
 * Compares the passing shape's owner with the current level's player and, on a match, negates the
 * value held by the referenced CollisionEventsFloat.
 */
#include "props/FloatChanger.h"

#include "engine/content/ComponentRegistry.h"
#include "game/LevelController.h"

BL_REGISTER_COMPONENT(FloatChanger, t) {
    t.Base<engine::Behaviour>();
    t.Field("cef", &FloatChanger::cef);
    t.Operation("ChangeFloat", &FloatChanger::ChangeFloat);
}

void FloatChanger::ChangeFloat(engine::Ref<engine::Collider> col, float) {
    const engine::Collider* shape = col.Get();
    const LevelController* level = LevelController::inst.Get();
    const PlayerController* player = level ? level->pc.Get() : nullptr;
    CollisionEventsFloat* events = cef.Get();
    // The objects are compared by address, so another shape on the player's object counts too;
    // with a reference missing the value stays as it was.
    if (!shape || !player || !events || &shape->GetObject() != &player->GetObject()) return;
    events->value = -events->value;
}
