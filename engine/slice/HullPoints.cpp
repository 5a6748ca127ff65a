/*
 * Thins a point cloud for hull building by keeping its extreme points. Small inputs are filtered
 * and copied in order; larger ones are tested against a cached set of directions, and each
 * direction remembers the index of the point reaching farthest along it. Those indices are then
 * sorted and deduplicated, so the result follows input order and may hold fewer than `limit`
 * points.
 */
#include "engine/slice/HullPoints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

bool Finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// `count` unit vectors on a Fibonacci spiral: evenly spread, the same every time. Kept as
// separate coordinate arrays so the search below runs over all directions at once per point.
struct Directions {
    std::vector<float> x, y, z;
};

// The half step keeps y off the poles: a `count` of 2 gives 0.5 and -0.5.
Directions SpreadDirections(size_t count) {
    Directions d;
    const double golden = 3.14159265358979323846 * (3.0 - std::sqrt(5.0));
    for (size_t i = 0; i < count; ++i) {
        const double y = 1.0 - 2.0 * (static_cast<double>(i) + 0.5) / static_cast<double>(count);
        const double radius = std::sqrt(1.0 - y * y);
        const double angle = golden * static_cast<double>(i);
        d.x.push_back(static_cast<float>(radius * std::cos(angle)));
        d.y.push_back(static_cast<float>(y));
        d.z.push_back(static_cast<float>(radius * std::sin(angle)));
    }
    return d;
}

// The reference for a non-standard count holds its directions until this thread asks for another
// such count.
const Directions& DirectionsFor(size_t count) {
    static const Directions standard = SpreadDirections(kHullPointLimit);
    if (count == kHullPointLimit) return standard;
    thread_local Directions other;
    if (other.x.size() != count) other = SpreadDirections(count);
    return other;
}

}  // namespace

void SelectHullPoints(const std::vector<glm::vec3>& points, std::vector<glm::vec3>& out,
                      size_t limit) {
    out.clear();
    if (points.size() <= limit) {
        for (const glm::vec3& p : points)
            if (Finite(p)) out.push_back(p);
        return;
    }
    const Directions& directions = DirectionsFor(limit);
    std::vector<float> bestReach(limit, -INFINITY);
    std::vector<uint32_t> best(limit, UINT32_MAX);
    const float* __restrict dx = directions.x.data();
    const float* __restrict dy = directions.y.data();
    const float* __restrict dz = directions.z.data();
    float* __restrict reachOut = bestReach.data();
    uint32_t* __restrict bestOut = best.data();
    for (uint32_t i = 0; i < points.size(); ++i) {
        const glm::vec3 p = points[i];
        if (!Finite(p)) continue;
        // Masks rather than branches, so the loop vectorises.
        for (size_t k = 0; k < limit; ++k) {
            const float reach = p.x * dx[k] + p.y * dy[k] + p.z * dz[k];
            // All ones when the point reaches farther, so the next line takes `i`; zero otherwise,
            // which keeps the old index. Ties keep the earlier point.
            const uint32_t farther = 0u - static_cast<uint32_t>(reach > reachOut[k]);
            bestOut[k] = (i & farther) | (bestOut[k] & ~farther);
            reachOut[k] = std::max(reach, reachOut[k]);
        }
    }
    std::sort(best.begin(), best.end());
    best.erase(std::unique(best.begin(), best.end()), best.end());
    // UINT32_MAX marks a direction that no point claimed, as when every input is non-finite.
    for (uint32_t i : best)
        if (i != UINT32_MAX) out.push_back(points[i]);
}

}  // namespace engine
