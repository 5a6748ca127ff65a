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
// The scene file's fields (center, isTrigger and each shape's own) are set through setters,
// which rebuild the shape in the world at once.
// Units: metres. Layers: the object's layer (SceneObject::Layer) with PhysicsLayers' matrix.

#include <vector>

#include <glm/glm.hpp>

#include "engine/content/PrivateFields.h"
#include "engine/core/Component.h"

namespace engine {

class RigidBody;
namespace physics_detail {
struct ColliderState;
struct StateAccess;
}  // namespace physics_detail

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Convex, Mover };

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

class Collider : public Component {
    BL_PRIVATE_FIELDS(Collider);
    friend struct physics_detail::StateAccess;

public:
    ~Collider() override;

    virtual ColliderShape Shape() const = 0;

    // Local space of the object, scaled with it.
    const glm::vec3& Center() const { return center; }
    void SetCenter(const glm::vec3& c);
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool trigger);

    // The body this collider moves with (nullptr for a static collider). Valid for this call.
    RigidBody* AttachedRigidBody() const;
    // World-space bounds as the physics world sees the shape now; empty when not in a world.
    Bounds WorldBounds() const;
    // The shape as world-space triangles (three points each, counter-clockwise seen from
    // outside), from the fields and the transform; curved shapes are approximated.
    virtual void AppendWorldTriangles(std::vector<glm::vec3>& out) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The centre in world space and the object's world scale, for AppendWorldTriangles.
    glm::mat4 ShapeToWorld() const;
    // Tells the world that the shape changed (the setters call it).
    void Refresh();

private:
    glm::vec3 center{0.0f};
    bool isTrigger = false;
    physics_detail::ColliderState* _state = nullptr;
};

}  // namespace engine
