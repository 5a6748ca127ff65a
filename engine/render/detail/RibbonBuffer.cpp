/*
 * Builds flat ribbons that face the eye, as triangles appended to a caller's float list. Across
 * picks the sideways direction, each end is pushed out both ways by its half width, and a segment
 * becomes two triangles of seven-float vertices. Single quads take one direction per segment,
 * while strips take one per point.
 */
#include "engine/render/detail/RibbonBuffer.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine::detail {
namespace {

void AppendVertex(std::vector<float>& out, const glm::vec3& p, const Color& c) {
    out.insert(out.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
}

// The direction across the segment, in the plane that faces the eye.
glm::vec3 Across(const glm::vec3& along, const glm::vec3& middle, const glm::vec3& eye) {
    // Perpendicular to both the segment and the line of sight: along (1,0,0) with the eye at +z
    // gives (0,-1,0) once normalized.
    glm::vec3 side = glm::cross(along, eye - middle);
    // A segment pointing at the eye has a near-zero cross product, so fixed axes step in;
    // normalizing zero would give NaN.
    if (glm::dot(side, side) < 1e-12f) side = glm::cross(along, glm::vec3(0, 1, 0));
    if (glm::dot(side, side) < 1e-12f) side = glm::vec3(1, 0, 0);
    return glm::normalize(side);
}

}  // namespace

// One list shared by all callers; it keeps its contents until a caller clears it.
std::vector<float>& RibbonVertices() {
    static std::vector<float> vertices;
    return vertices;
}

void AppendRibbonQuad(std::vector<float>& out, const glm::vec3& a, const glm::vec3& b,
                      float halfWidthA, float halfWidthB, const Color& colorA, const Color& colorB,
                      const glm::vec3& eye) {
    const glm::vec3 along = b - a;
    if (glm::dot(along, along) < 1e-12f) return;
    const glm::vec3 side = Across(along, (a + b) * 0.5f, eye);
    const glm::vec3 a0 = a - side * halfWidthA, a1 = a + side * halfWidthA;
    const glm::vec3 b0 = b - side * halfWidthB, b1 = b + side * halfWidthB;
    AppendVertex(out, a0, colorA);
    AppendVertex(out, a1, colorA);
    AppendVertex(out, b1, colorB);
    AppendVertex(out, a0, colorA);
    AppendVertex(out, b1, colorB);
    AppendVertex(out, b0, colorB);
}

void AppendRibbonStrip(std::vector<float>& out, const std::vector<RibbonPoint>& points,
                       const glm::vec3& eye) {
    const size_t n = points.size();
    if (n < 2) return;
    std::vector<glm::vec3> sides(n);
    // Neighbouring segments share the side at their common point, so they meet without a gap at
    // bends. With three points the directions are 1-0, 2-0 and 2-1.
    for (size_t i = 0; i < n; ++i) {
        // The direction along the strip at a point: between its neighbours.
        const glm::vec3 along =
            points[std::min(i + 1, n - 1)].position - points[i ? i - 1 : 0].position;
        // Zero marks a point without a direction; Across returns unit vectors, so the two can't be
        // confused.
        sides[i] =
            glm::dot(along, along) < 1e-12f ? glm::vec3(0) : Across(along, points[i].position, eye);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const RibbonPoint& a = points[i];
        const RibbonPoint& b = points[i + 1];
        // One marked end drops the whole segment.
        if (sides[i] == glm::vec3(0) || sides[i + 1] == glm::vec3(0)) continue;
        const glm::vec3 a0 = a.position - sides[i] * a.halfWidth;
        const glm::vec3 a1 = a.position + sides[i] * a.halfWidth;
        const glm::vec3 b0 = b.position - sides[i + 1] * b.halfWidth;
        const glm::vec3 b1 = b.position + sides[i + 1] * b.halfWidth;
        AppendVertex(out, a0, a.color);
        AppendVertex(out, a1, a.color);
        AppendVertex(out, b1, b.color);
        AppendVertex(out, a0, a.color);
        AppendVertex(out, b1, b.color);
        AppendVertex(out, b0, b.color);
    }
}

}  // namespace engine::detail
