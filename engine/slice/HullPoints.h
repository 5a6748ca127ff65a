#pragma once
// Choosing the vertices a convex collision hull is built from.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// How many vertices the collision hull of a cut piece keeps at most: enough for the hull to follow
// a rounded piece closely, few enough for the physics module to build it in microseconds.
inline constexpr size_t kHullPointLimit = 64;

// The points a hull of `points` is built from: all of them when there are at most `limit`, else
// the farthest point in each of `limit` directions spread evenly over the sphere (so the hull of
// the choice lies inside the full hull and touches it in every direction). Non-finite points are
// never chosen. O(n × limit); `out` is cleared and refilled.
void SelectHullPoints(const std::vector<glm::vec3>& points, std::vector<glm::vec3>& out,
                      size_t limit = kHullPointLimit);

}  // namespace engine
