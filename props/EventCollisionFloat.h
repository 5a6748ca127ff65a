#pragma once
// EventCollisionFloat: a scene-wired event that carries the information of a solid contact and a
// number.

#include "engine/content/PersistentEvent.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionCodec.h"

// Wired listeners receive the other shape (engine/physics/CollisionCodec.h) and the number.
using EventCollisionFloat = engine::PersistentEvent<engine::Collision, float>;
