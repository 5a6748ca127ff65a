#pragma once
// EventCollision: a scene-wired event that carries the information of a solid contact.

#include "engine/content/PersistentEvent.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionCodec.h"

// Wired listeners receive the other shape (engine/physics/CollisionCodec.h).
using EventCollision = engine::PersistentEvent<engine::Collision>;
