#pragma once
// The checks every cut in the slicer's tests must pass, for closed 2-manifold input.

#include <string>

#include "engine/core/MeshData.h"
#include "engine/slice/MeshSlicer.h"

namespace slicetest {

// Both non-empty halves are closed, consistently wound and free of degenerate triangles (and of
// duplicate vertices when the input has none); their volumes add up to the input's within 1e-5
// relative (plus a float-rounding floor of 1e-10 times the cube of the largest coordinate, which
// only matters for tiny pieces); cap triangles face out of their half and carry the outward plane
// normal. Reports failures with `what` attached.
void ExpectSolidHalves(const engine::MeshData& input, const engine::Plane& plane,
                       const engine::SliceResult& result, const engine::MeshData& negative,
                       const engine::MeshData& positive, const std::string& what);

}  // namespace slicetest
