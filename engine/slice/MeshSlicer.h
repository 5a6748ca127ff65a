#pragma once
// Cuts a triangle mesh in two along a plane and closes each cut with a cap.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/MeshData.h"
#include "engine/slice/Plane.h"

namespace engine {

struct SliceOptions {
    // Material slot of the cap triangles. Unset: one past the highest slot the mesh uses. When a
    // piece is cut again, pass the slot its first cut reported so the cut faces stay in one
    // sub-mesh and the material list does not grow.
    std::optional<uint32_t> capMaterialIndex;
    // Cap texture coordinates per unit of length in the plane (planar mapping, so textures line
    // up across the two halves and across repeated cuts along the same plane).
    float capUvScale = 1.0f;
    // Colour of the cap vertices, used when the mesh carries colours.
    glm::vec4 capColor{1.0f};
    // A vertex closer to the plane than this fraction of the mesh's largest absolute coordinate
    // counts as lying on the plane; this keeps slivers out and makes planes through vertices exact.
    float relativePlaneTolerance = 1e-6f;
};

enum class SliceStatus {
    Cut,           // both halves have triangles
    AllNegative,   // the plane misses or only touches the mesh: all of it is on the negative side
    AllPositive,   // the same on the positive side
    EmptyInput,    // the mesh has no triangles: both halves are empty
    InvalidInput,  // see SliceResult::error: both halves are empty
};

struct SliceResult {
    SliceStatus status = SliceStatus::EmptyInput;
    std::string error;              // for InvalidInput: what is wrong and where
    uint32_t capMaterialIndex = 0;  // the material slot the caps were given
    uint32_t negativeCapTriangles = 0;
    uint32_t positiveCapTriangles = 0;
    // False when the cut outlines were open or crossed, which only happens when the mesh is not a
    // closed 2-manifold: then each closed outline was capped on its own and holes were left out.
    bool capComplete = true;

    bool Ok() const { return status != SliceStatus::InvalidInput; }
};

// Cuts an indexed triangle mesh along a plane into the part on the negative side and the part on
// the positive side, and closes each cut with cap triangles.
//
// Contract:
// - Input: any MeshData (attribute arrays empty or as long as `positions`). Vertices are matched
//   by exact position for the cut, so unwelded meshes (split normals, UV seams, triangle soups)
//   cut without cracks. The input is not changed.
// - Each half keeps the input's attribute arrays (a mesh without normals gives halves without
//   normals). Vertices made on cut edges interpolate position, normal (renormalised), UV and
//   colour; triangles keep their winding. A vertex on the plane stays one vertex in each half.
//   Vertices within `relativePlaneTolerance` of the plane count as on it.
// - Where the plane crosses a flat part of the surface (triangles in one plane whose attributes
//   one affine function describes, such as a box face or the remnants of an earlier cut), the
//   cut points inside that part are left out and its pieces are triangulated afresh, so pieces
//   cut again and again do not grow. Elsewhere triangles are split where they cross.
// - Sub-meshes: each half lists the input's sub-meshes that have triangles on its side, in input
//   order with their material slots, then the caps in the sub-mesh of `capMaterialIndex` (added at
//   the end unless the half already has one for that slot, in which case the new cap triangles
//   are that sub-mesh's last ones). Cap vertices have the plane normal facing out of the half
//   (+normal on the negative half, -normal on the positive half), planar UVs and `capColor`.
// - A closed 2-manifold input gives closed halves with consistent winding whose volumes add up to
//   the input's. Outlines may be concave, many and nested (holes). Triangles lying in the plane go
//   to the half their normal faces away from. A half whose parts touch along an edge in the plane
//   (a plane along a concave edge) gets its cap divided along that edge, so the parts stay apart.
//   Caps where an outline passes within rounding distance of itself may hold slivers.
// - Input that is not a closed 2-manifold is cut all the same; closed outlines are capped and
//   SliceResult::capComplete reports whether every outline was.
// - Cost: linear in vertices and triangles, plus O(k log k) for caps and flat parts with k
//   outline points. Buffers are kept in the slicer between cuts, and the halves' vectors keep
//   their capacity when passed in again, so steady re-cutting allocates nothing. Each half is
//   welded: cut vertices are shared by the triangles that use them.
// - `negative` and `positive` are cleared and refilled; they must be distinct objects and not the
//   input. One slicer serves one thread at a time; separate slicers are independent.
// - Bad input (index out of range, attribute array of the wrong length, non-finite position, a bad
//   sub-mesh range, an invalid plane) gives InvalidInput with a message, and empty halves.
class MeshSlicer {
public:
    MeshSlicer();
    ~MeshSlicer();
    MeshSlicer(MeshSlicer&&) noexcept;
    MeshSlicer& operator=(MeshSlicer&&) noexcept;

    SliceResult Slice(const MeshData& mesh, const Plane& plane, MeshData& negative,
                      MeshData& positive, const SliceOptions& options = {});

private:
    class Cut;
    std::unique_ptr<Cut> cut_;
};

}  // namespace engine
