/*
 * Stores the points of a convex shape, with an optional ready-built hull for the physics world to
 * take. World triangles do not use that prepared hull: they come from a hull computed afresh from
 * the points on each call.
 */
#include "engine/physics/ConvexCollider.h"

#include <LinearMath/btConvexHullComputer.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/detail/Tessellate.h"

namespace engine {

BL_REGISTER_COMPONENT(ConvexCollider, t) {
    t.Base<Collider>();
    t.Field("points", &ConvexCollider::points);
}

void ConvexCollider::SetPoints(std::vector<glm::vec3> pts, std::shared_ptr<PreparedHull> prepared) {
    points = std::move(pts);
    // Assigned even when null, because a hull left from the earlier points would not match the new
    // ones.
    _prepared = std::move(prepared);
    Refresh();
}

void ConvexCollider::SetFromMesh(const MeshData& mesh) {
    SetPoints(mesh.positions);
}

void ConvexCollider::AppendWorldTriangles(std::vector<glm::vec3>& out) const {
    // Fewer than four points cannot enclose a volume.
    if (points.size() < 4) return;
    btConvexHullComputer hull;
    hull.compute(&points[0].x, sizeof(glm::vec3), static_cast<int>(points.size()), 0, 0);
    const glm::mat4 m = ShapeToWorld();
    std::vector<glm::vec3> world;
    world.reserve(static_cast<size_t>(hull.vertices.size()));
    glm::vec3 inside(0.0f);
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const btVector3& v = hull.vertices[i];
        world.push_back(glm::vec3(m * glm::vec4(v.x(), v.y(), v.z(), 1)));
        inside += world.back();
    }
    if (world.empty()) return;
    // The mean of the corners lies within a convex hull, which gives AppendOutward a reference for
    // the outward side.
    inside /= static_cast<float>(world.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const int a = first->getSourceVertex();
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        // Fans the face out from corner a: for a face a, b, c, d it emits (a, b, c) and (a, c, d),
        // then stops at the edge that returns to a.
        for (; e->getTargetVertex() != a; e = e->getNextEdgeOfFace())
            physics_detail::AppendOutward(
                world[static_cast<size_t>(a)], world[static_cast<size_t>(e->getSourceVertex())],
                world[static_cast<size_t>(e->getTargetVertex())], inside, out);
    }
}

}  // namespace engine
