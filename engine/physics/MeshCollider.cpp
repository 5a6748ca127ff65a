/*
 * Serves triangles from one of two sources: a shared mesh when one is set, otherwise the
 * component's own vertex and index fields. TriangleCount and Triangle hide that choice from their
 * callers and must agree on it, since the count bounds the index passed to Triangle.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/content/ComponentRegistry.h"

namespace engine {

BL_REGISTER_COMPONENT(MeshCollider, t) {
    t.Base<Collider>();
    t.Field("vertices", &MeshCollider::vertices);
    t.Field("indices", &MeshCollider::indices);
}

void MeshCollider::SetTriangles(std::vector<glm::vec3> newVertices, std::vector<int> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    Refresh();
}

// The fields are left untouched, so passing nullptr later brings their triangles back.
void MeshCollider::SetMesh(std::shared_ptr<const MeshData> mesh) {
    _mesh = std::move(mesh);
    Refresh();
}

// The division drops an incomplete last triple: 7 indices give 2 triangles.
size_t MeshCollider::TriangleCount() const {
    return (_mesh ? _mesh->indices.size() : indices.size()) / 3;
}

// Needs i below TriangleCount(), which is not checked here. On false, a, b and c keep their former
// values, so the caller must skip that triangle.
bool MeshCollider::Triangle(size_t i, glm::vec3& a, glm::vec3& b, glm::vec3& c) const {
    if (_mesh) {
        const auto& idx = _mesh->indices;
        const auto& pos = _mesh->positions;
        const size_t n = pos.size();
        if (idx[3 * i] >= n || idx[3 * i + 1] >= n || idx[3 * i + 2] >= n) return false;
        a = pos[idx[3 * i]];
        b = pos[idx[3 * i + 1]];
        c = pos[idx[3 * i + 2]];
        return true;
    }
    const auto n = static_cast<int>(vertices.size());
    const int i0 = indices[3 * i], i1 = indices[3 * i + 1], i2 = indices[3 * i + 2];
    // These indices are signed, so negative ones are rejected before the casts below.
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) return false;
    a = vertices[static_cast<size_t>(i0)];
    b = vertices[static_cast<size_t>(i1)];
    c = vertices[static_cast<size_t>(i2)];
    return true;
}

void MeshCollider::AppendWorldTriangles(std::vector<glm::vec3>& out) const {
    const glm::mat4 m = ShapeToWorld();
    glm::vec3 a, b, c;
    // A triangle with a bad index is left out, so fewer than TriangleCount() triangles may be
    // appended.
    for (size_t i = 0; i < TriangleCount(); ++i)
        if (Triangle(i, a, b, c))
            out.insert(out.end(), {glm::vec3(m * glm::vec4(a, 1)), glm::vec3(m * glm::vec4(b, 1)),
                                   glm::vec3(m * glm::vec4(c, 1))});
}

}  // namespace engine
