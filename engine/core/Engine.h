#pragma once
// The engine's facade for game code: the usual operations on the current world.

#include <string>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/routine/Scheduler.h"

namespace engine {

// Creates an active object, a root of the active scene or a child of `parent`; woken at once.
SceneObject& CreateObject(const std::string& name, Transform* parent = nullptr);
// Destroys at the end of the frame (or after `delay` seconds of scaled time).
void Destroy(SceneObject& object, float delay = 0);
void Destroy(Component& component);
void KeepAcrossLoads(SceneObject& object);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current()->FindAll<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current()->FindFirst<T>(includeInactive);
}
SceneObject* FindObject(std::string_view nameOrPath);

// Scene requests (see SceneManager.h): queued, carried out in order after LateUpdate.
void LoadSceneAdditive(int buildIndex);
void UnloadScene(int buildIndex);

// The world's seeded generator: uniform in [min, max], both ends included.
float RandomRange(float min, float max);
int RandomRangeInt(int min, int max);

}  // namespace engine
