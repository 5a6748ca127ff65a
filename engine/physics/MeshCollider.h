#pragma once
// MeshCollider: a triangle mesh, for static level geometry (and kinematic bodies). On a
// dynamic (non-kinematic) body it stands in as the convex hull of its vertices.
//
// The mesh comes from the scene file (`vertices` in the object's local space and `indices`,
// three per triangle) or from code (SetMesh, which shares the data). Mesh triangles collide
// from both sides.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MeshData.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
    BL_PRIVATE_FIELDS(MeshCollider);

public:
    ColliderShape Shape() const override { return ColliderShape::Mesh; }
    // The scene file's mesh: local-space vertices and three indices per triangle.
    const std::vector<glm::vec3>& Vertices() const { return vertices; }
    const std::vector<int>& Indices() const { return indices; }
    void SetTriangles(std::vector<glm::vec3> vertices, std::vector<int> indices);
    // Uses `mesh` (positions and indices) in place of the fields; nullptr goes back to them.
    void SetMesh(std::shared_ptr<const MeshData> mesh);
    const std::shared_ptr<const MeshData>& SharedMesh() const { return _mesh; }

    // The triangles in local space, from the shared mesh or the fields. Out-of-range indices
    // are dropped (with a log line when the shape is built).
    size_t TriangleCount() const;
    bool Triangle(size_t i, glm::vec3& a, glm::vec3& b, glm::vec3& c) const;
    void AppendWorldTriangles(std::vector<glm::vec3>& out) const override;

private:
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    std::shared_ptr<const MeshData> _mesh;
};

}  // namespace engine
