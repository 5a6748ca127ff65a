#pragma once
// Collider: a collision shape on a SceneObject, placed by the object's transform (position,
// rotation and scale) with its own `center` offset in the object's local space.
//
// A collider belongs to the nearest active RigidBody on its object or an ancestor; without
// one it is static (it may still be moved by its transform: it is then teleported). A trigger
// (`isTrigger`) takes no part in the simulation's responses; it reports trigger enter, stay
// and exit to the behaviours of both objects. A collider on an inactive object, or a disabled
// one, is not in the world; leaving the world while touching or inside something delivers
// the matching exit callbacks at once (see PhysicsSystem.h for when callbacks run).
//
// Scene-file fields are public so the registry can set them; after changing one in code,
// call Refresh() (the setters do) so the world rebuilds the shape.
// Units: metres. Layers: the object's layer (SceneObject::Layer) with PhysicsLayers' matrix.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RigidBody;
namespace physics_detail {
struct ColliderState;
}

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Convex, Mover };

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

class Collider : public Component {
public:
    ~Collider() override;

    // Fields (scene file).
    glm::vec3 center{0.0f};  // local space of the object, scaled with it
    bool isTrigger = false;

    virtual ColliderShape Shape() const = 0;

    void SetCenter(const glm::vec3& c);
    void SetTrigger(bool trigger);
    // Tells the world that a field changed.
    void Refresh();

    // The body this collider moves with (nullptr for a static collider). Valid for this call.
    RigidBody* AttachedRigidBody() const;
    // World-space bounds as the physics world sees the shape now; empty when not in a world.
    Bounds WorldBounds() const;
    // The shape as world-space triangles (three points each, counter-clockwise seen from
    // outside), from the fields and the transform; curved shapes are approximated.
    virtual void AppendWorldTriangles(std::vector<glm::vec3>& out) const = 0;

    // The physics world's record (engine-internal).
    physics_detail::ColliderState* State() const { return _state; }
    void SetState(physics_detail::ColliderState* state) { _state = state; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The centre in world space and the object's world scale, for AppendWorldTriangles.
    glm::mat4 ShapeToWorld() const;

private:
    physics_detail::ColliderState* _state = nullptr;
};

}  // namespace engine
