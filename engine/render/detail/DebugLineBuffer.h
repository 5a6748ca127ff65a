#pragma once
// The frame's debug lines as the renderer uploads them: per vertex position 3, colour 4.

#include <vector>

namespace engine::detail {

constexpr int kDebugLineFloats = 7;
std::vector<float>& DebugLineVertices();

}  // namespace engine::detail
