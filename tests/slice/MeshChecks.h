#pragma once
// Checks on meshes for the slicer's tests: closedness, volume, duplicates, cap topology.

#include <cstddef>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/MeshData.h"

namespace slicetest {

// Edges are taken between positions (vertices with equal positions are one point), as directed
// edges of the triangles. A closed, consistently wound 2-manifold surface uses every directed edge
// exactly once and its reverse exactly once.
struct ManifoldReport {
    size_t openEdges = 0;      // directed edges whose reverse no triangle uses
    size_t overusedEdges = 0;  // directed edges used more often than their reverse: doubled or
                               // flipped triangles
    size_t degenerateTriangles = 0;  // a repeated point or zero area
    // Edges used k > 1 times each way: solids touching along an edge (a plane through a concave
    // edge leaves such pieces). Allowed in a closed surface.
    size_t pinchedEdges = 0;
    bool Closed() const { return openEdges == 0 && overusedEdges == 0 && degenerateTriangles == 0; }
    std::string Describe() const;
};
ManifoldReport CheckManifold(const engine::MeshData& mesh);

// Signed volume enclosed by the triangles (positive for outward winding).
double SignedVolume(const engine::MeshData& mesh);

// Total area of the triangles.
double SurfaceArea(const engine::MeshData& mesh);

// Vertices that repeat an earlier vertex in every attribute.
size_t DuplicateVertices(const engine::MeshData& mesh);

// Topology of the triangles of one sub-mesh with points matched by position: a disc has Euler
// characteristic 1, an annulus 0; components are connected through shared edges.
struct PatchTopology {
    int components = 0;
    int eulerCharacteristic = 0;
};
PatchTopology SubMeshTopology(const engine::MeshData& mesh, size_t subMesh);

// Area of a sub-mesh's triangles.
double SubMeshArea(const engine::MeshData& mesh, size_t subMesh);

}  // namespace slicetest
