/*
 * Takes a root off a scene's list, keeping the others in order; an unlisted object changes
 * nothing.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

void Scene::RemoveRoot(SceneObject* o) {
    auto it = std::find(_roots.begin(), _roots.end(), o);
    if (it != _roots.end()) _roots.erase(it);
}

}  // namespace engine
