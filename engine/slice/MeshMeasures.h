#pragma once
// Measures of a triangle mesh: enclosed volume and closedness.

#include "engine/core/MeshData.h"

namespace engine {

// The signed volume the triangles enclose, in the mesh's units cubed: positive for a closed mesh
// wound counter-clockwise seen from outside. Computed in double precision. For a mesh that is not
// closed the figure depends on where the origin is and means little.
double MeshVolume(const MeshData& mesh);

// Whether the triangles, with vertices matched by exact position (split normals and UV seams do
// not count as openings), form closed surfaces with consistent winding: every edge between two
// points is used as often in one direction as in the other, and no triangle repeats a point.
// An empty mesh is not closed. Linear time.
bool IsClosedSurface(const MeshData& mesh);

}  // namespace engine
