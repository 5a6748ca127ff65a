#pragma once
// FloatChanger: flips the sign of a CollisionEventsFloat's value each time the player passes,
// so a turn trigger turns the player one way and, on the way back, the other.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "props/CollisionEventsFloat.h"

class FloatChanger : public engine::Behaviour {
public:
    engine::Ref<CollisionEventsFloat> cef;

    // Bindable, with the arguments of an EventColliderFloat: negates cef.value when `col` is the
    // player's shape (LevelController::inst's pc). `angle` is not used.
    void ChangeFloat(engine::Ref<engine::Collider> col, float angle);
};
