#pragma once
// The frame's ribbons (trails and aim lines) as the renderer uploads them: triangles, per
// vertex position 3 and colour 4, the debug lines' layout. Filled before the scene is drawn,
// cleared after.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace engine::detail {

constexpr int kRibbonFloats = 7;
std::vector<float>& RibbonVertices();

// Appends the quad between the segment a-b of `halfWidthA` and `halfWidthB`, turned to face
// the camera at `eye`, as two triangles (nothing for a segment of no length).
void AppendRibbonQuad(std::vector<float>& out, const glm::vec3& a, const glm::vec3& b,
                      float halfWidthA, float halfWidthB, const Color& colorA, const Color& colorB,
                      const glm::vec3& eye);

// A strip through `points` (at least two), each with its half width and colour, facing the
// camera at `eye`: neighbouring quads share their edge, so the strip has no gaps at its bends.
struct RibbonPoint {
    glm::vec3 position;
    float halfWidth;
    Color color;
};
void AppendRibbonStrip(std::vector<float>& out, const std::vector<RibbonPoint>& points,
                       const glm::vec3& eye);

}  // namespace engine::detail
