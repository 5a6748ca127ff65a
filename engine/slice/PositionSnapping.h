#pragma once
// Snapping positions that nearly coincide, so meshes built with rounding seams cut closed.

#include <cstddef>

#include "engine/core/MeshData.h"

namespace engine {

// Gives vertices whose positions lie within `relativeTolerance` times the mesh's largest absolute
// coordinate of an earlier vertex (per axis) exactly that vertex's position, and drops the
// triangles this leaves with two corners at one position. Generated meshes often close their
// seams and poles only up to rounding (a ring's last vertex at 2π, a pole ring of radius
// sin(π)); the slicer matches vertices by exact position, so without this such a mesh cuts into
// halves with open outlines and no caps. Other attributes, the order of the remaining triangles
// and the sub-meshes are kept. Non-finite positions are left alone. Linear time (a grid of
// tolerance-sized cells). Returns the number of vertices moved.
size_t SnapNearbyPositions(MeshData& mesh, float relativeTolerance);

}  // namespace engine
