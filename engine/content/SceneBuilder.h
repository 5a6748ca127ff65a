#pragma once
// SceneBuilder: creates the objects of a checked SceneDesc.
//
// Building is all or nothing: every object and component is created first without waking,
// then fields are set and references resolved; if any reference does not fit (a component
// the field needs is missing), everything created is removed again and the error returned.
// Only then are the roots attached (to the scene, or under `parent`) and woken, depth first.

#include <optional>
#include <vector>

#include "engine/content/SceneDesc.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;
class World;

class SceneBuilder {
public:
    static std::optional<ContentError> Build(World& world, const SceneDesc& desc, Scene* scene,
                                             Transform* parent,
                                             std::vector<SceneObject*>* roots = nullptr);
};

}  // namespace engine
