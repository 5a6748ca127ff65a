#pragma once
// The checks every cut in the slicer's tests must pass, for closed 2-manifold input.

#include <string>

#include "engine/core/MeshData.h"
#include "engine/slice/MeshSlicer.h"

namespace slicetest {

// Both non-empty halves are closed, consistently wound and free of degenerate triangles (and of
// duplicate vertices when the input has none); their volumes add up to the input's within 1e-5
// relative, plus a float-noise floor of 1e-6 times the surface area times the largest coordinate
// that only matters for tiny pieces; the new cap triangles carry the outward plane normal and face
// out of their half (except slivers thinner than float noise, where an outline passes within
// rounding distance of itself). Failures are reported with `what` attached.
void ExpectSolidHalves(const engine::MeshData& input, const engine::Plane& plane,
                       const engine::SliceResult& result, const engine::MeshData& negative,
                       const engine::MeshData& positive, const std::string& what);

}  // namespace slicetest
