#pragma once
// Engine-internal: triangles of the curved shapes (for navigation input and debugging).
// Every triangle winds counter-clockwise seen from outside.

#include <vector>

#include <glm/glm.hpp>

namespace engine::physics_detail {

// A capsule (a sphere when `halfCylinder` is 0) of `radius` along local axis `axis`
// (0 = X, 1 = Y, 2 = Z), placed by `toWorld` (rotation and translation only).
void AppendCapsule(const glm::mat4& toWorld, float radius, float halfCylinder, int axis,
                   std::vector<glm::vec3>& out);
// A box of half extents `half`, placed by `toWorld`.
void AppendBox(const glm::mat4& toWorld, const glm::vec3& half, std::vector<glm::vec3>& out);
// Appends a, b, c wound so that the normal points away from `inside`.
void AppendOutward(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                   const glm::vec3& inside, std::vector<glm::vec3>& out);

}  // namespace engine::physics_detail
