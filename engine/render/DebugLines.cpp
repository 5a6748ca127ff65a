/*
 * Keeps debug lines in one shared flat float buffer that Add appends to and Clear empties, two
 * vertices per line.
 */
#include "engine/render/DebugLines.h"

#include "engine/render/detail/DebugLineBuffer.h"

namespace engine {

namespace detail {
std::vector<float>& DebugLineVertices() {
    static std::vector<float> vertices;
    return vertices;
}
}  // namespace detail

void DebugLines::Add(const glm::vec3& from, const glm::vec3& to, const Color& color) {
    auto& v = detail::DebugLineVertices();
    // Position then colour, seven floats a vertex; this must agree with kDebugLineFloats, by which
    // Count turns 42 floats into three lines.
    v.insert(v.end(), {from.x, from.y, from.z, color.r, color.g, color.b, color.a});
    v.insert(v.end(), {to.x, to.y, to.z, color.r, color.g, color.b, color.a});
}

int DebugLines::Count() {
    return static_cast<int>(detail::DebugLineVertices().size() / (2 * detail::kDebugLineFloats));
}

void DebugLines::Clear() {
    detail::DebugLineVertices().clear();
}

}  // namespace engine
