/*
 * Turns boxes and capsules into plain triangle lists, three points per triangle, appended to the
 * caller's vector without clearing it. Points are built in local space and moved by the given
 * matrix. A box gets its winding from a fixed corner order, whereas a capsule passes its triangles
 * through AppendOutward, which tests each against the centre.
 */
#include "engine/physics/detail/Tessellate.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine::physics_detail {
namespace {

constexpr int kSegments = 12;  // around the axis
constexpr int kRings = 4;      // per hemisphere

glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

}  // namespace

void AppendOutward(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                   const glm::vec3& inside, std::vector<glm::vec3>& out) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    // The normal is compared with the direction from the inside point to the triangle's centroid.
    // For (0,0,1), (1,0,1), (0,1,1) seen from the origin the dot product is 1, so the order stays;
    // a negative one swaps b and c.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) >= 0) {
        out.insert(out.end(), {a, b, c});
    } else {
        out.insert(out.end(), {a, c, b});
    }
}

void AppendBox(const glm::mat4& toWorld, const glm::vec3& half, std::vector<glm::vec3>& out) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            // n reaches the face centre, u and v span its half sides, giving 6 faces of 2
            // triangles, 36 points. The order is fixed before the transform, so a mirroring matrix
            // would turn the faces inward.
            n[axis] = sign * half[axis];
            u[(axis + 1) % 3] = half[(axis + 1) % 3];
            v[(axis + 2) % 3] = half[(axis + 2) % 3];
            glm::vec3 q[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
            for (auto& p : q) p = Apply(toWorld, p);
            // cross(u, v) is +axis: the corner order is outward for the positive face.
            if (sign > 0) {
                out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
            } else {
                out.insert(out.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
            }
        }
    }
}

void AppendCapsule(const glm::mat4& toWorld, float radius, float halfCylinder, int axis,
                   std::vector<glm::vec3>& out) {
    // Rings from the bottom pole to the top pole; the cylinder lies between the two middle rings.
    std::vector<std::vector<glm::vec3>> rings;
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    for (int r = 0; r <= 2 * kRings + 1; ++r) {
        const bool upper = r > kRings;
        const int k = upper ? r - 1 : r;  // 0..2*kRings
        const float phi =
            -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(k) / (2 * kRings);
        // The equator is made twice, at r = 4 and r = 5, once for each end of the cylinder. With
        // radius 0.5 and halfCylinder 1, the rings run from -1.5 to -1, then from 1 to 1.5.
        const float along = radius * std::sin(phi) + (upper ? halfCylinder : -halfCylinder);
        const float across = radius * std::cos(phi);
        std::vector<glm::vec3> ring;
        for (int s = 0; s < kSegments; ++s) {
            const float theta = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
            glm::vec3 p(0.0f);
            p[axis] = along;
            p[u] = across * std::cos(theta);
            p[w] = across * std::sin(theta);
            ring.push_back(Apply(toWorld, p));
        }
        rings.push_back(std::move(ring));
    }
    // A capsule is convex, so its centre serves as the inside point for all its triangles.
    const glm::vec3 centre = Apply(toWorld, glm::vec3(0.0f));
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // Wraps the last segment, 11, back to 0 to close the ring.
            const int t = (s + 1) % kSegments;
            const glm::vec3 a = rings[r][static_cast<size_t>(s)],
                            b = rings[r][static_cast<size_t>(t)];
            const glm::vec3 c = rings[r + 1][static_cast<size_t>(t)],
                            d = rings[r + 1][static_cast<size_t>(s)];
            // Skip the degenerate triangles at the poles.
            if (glm::length(b - a) > 1e-6f) AppendOutward(a, b, c, centre, out);
            if (glm::length(c - d) > 1e-6f) AppendOutward(a, c, d, centre, out);
        }
    }
}

}  // namespace engine::physics_detail
