#pragma once
// EventCollider: a scene-wired event that carries the other collision shape of a contact.

#include "engine/content/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

using EventCollider = engine::PersistentEvent<engine::Ref<engine::Collider>>;
