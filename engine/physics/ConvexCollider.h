#pragma once
// ConvexCollider: the convex hull of a set of points in the object's local space (for the
// pieces of a cut mesh, which usually move as dynamic bodies).
// The points come from the scene file (`points`) or from code: SetPoints, or SetFromMesh
// with the positions of a MeshData.

#include <vector>

#include "engine/core/MeshData.h"
#include "engine/physics/Collider.h"

namespace engine {

class ConvexCollider : public Collider {
    BL_PRIVATE_FIELDS(ConvexCollider);

public:
    const std::vector<glm::vec3>& Points() const { return points; }

    ColliderShape Shape() const override { return ColliderShape::Convex; }
    void SetPoints(std::vector<glm::vec3> pts);
    void SetFromMesh(const MeshData& mesh);
    void AppendWorldTriangles(std::vector<glm::vec3>& out) const override;

private:
    std::vector<glm::vec3> points;
};

}  // namespace engine
