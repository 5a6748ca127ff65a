#pragma once
// ConvexCollider: the convex hull of a set of points in the object's local space (for the
// pieces of a cut mesh, which usually move as dynamic bodies).
// The points come from the scene file (`points`) or from code: SetPoints, or SetFromMesh
// with the positions of a MeshData. SetPoints may bring the hull already built (PreparedHull.h).

#include <memory>
#include <vector>

#include "engine/core/MeshData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PreparedHull.h"

namespace engine {

class ConvexCollider : public Collider {
    BL_PRIVATE_FIELDS(ConvexCollider);

public:
    const std::vector<glm::vec3>& Points() const { return points; }

    ColliderShape Shape() const override { return ColliderShape::Convex; }
    // `prepared`, when given, was built from `pts` (PreparedHull::Build) and spares the physics
    // world building the hull on the main thread.
    void SetPoints(std::vector<glm::vec3> pts, std::shared_ptr<PreparedHull> prepared = nullptr);
    void SetFromMesh(const MeshData& mesh);
    void AppendWorldTriangles(std::vector<glm::vec3>& out) const override;

    // The physics world's: the prepared hull, once.
    std::shared_ptr<PreparedHull> TakePreparedHull() const { return std::move(_prepared); }

private:
    std::vector<glm::vec3> points;
    mutable std::shared_ptr<PreparedHull> _prepared;
};

}  // namespace engine
