#pragma once
// EventColliderFloat: a scene-wired event that carries the other collision shape of a contact and
// a number. FloatChanger.ChangeFloat and LevelController.TurnPlayer take these arguments.

#include "engine/content/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

using EventColliderFloat = engine::PersistentEvent<engine::Ref<engine::Collider>, float>;
