#pragma once
// Closed test meshes generated in code, for the slicer's tests and benchmarks.
//
// Every mesh is a closed 2-manifold once vertices are matched by position, wound counter-clockwise
// seen from outside, with normals, UVs and colours. Colours are the affine function
// SliceTestColor(position) everywhere, so interpolated colours can be checked exactly.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/MeshData.h"

namespace slicetest {

glm::vec4 SliceTestColor(glm::vec3 position);

// Axis-aligned box centred on the origin; each face is a grid of `subdivisions` x `subdivisions`
// quads with its own vertices (split normals) and UVs planar on the face (FaceUv below).
engine::MeshData MakeBox(glm::vec3 size, int subdivisions = 1);
// The UV a box face gives a point on it; the face is told by its outward normal.
glm::vec2 BoxFaceUv(glm::vec3 position, glm::vec3 faceNormal);

// Sphere made by splitting an icosahedron: 20 * 4^subdivisions triangles, fully welded.
engine::MeshData MakeIcosphere(float radius, int subdivisions);
// Latitude-longitude sphere around z: 2 * segments * (rings - 1) triangles; the UV seam and the
// poles repeat positions.
engine::MeshData MakeUvSphere(float radius, int segments, int rings);
// Torus around the z axis with its ring in the xy plane: 2 * majorSegments * minorSegments
// triangles; UV seams repeat positions.
engine::MeshData MakeTorus(float majorRadius, float minorRadius, int majorSegments,
                           int minorSegments);
// Cylinder along z centred on the origin, with flat end caps (fans around a centre vertex).
engine::MeshData MakeCylinder(float radius, float height, int segments, int heightSegments);
// A flat shape extruded along z (from -depth/2 to depth/2): outer outline counter-clockwise and
// holes clockwise, seen from +z; `faceTriangles` index the outlines' points in order.
engine::MeshData Extrude(const std::vector<std::vector<glm::vec2>>& outlines,
                         const std::vector<glm::ivec3>& faceTriangles, float depth);
// An L-shaped prism: the outline spans [-size, size]^2 minus the quadrant x > 0, y > 0.
engine::MeshData MakeLPrism(float size, float depth);
// A square block with a square hole through it along z.
engine::MeshData MakeBlockWithHole(float outerHalf, float innerHalf, float depth);

// Every triangle with its own three vertices (a triangle soup).
engine::MeshData Unwelded(const engine::MeshData& mesh);
// Two meshes in one (sub-meshes are dropped).
engine::MeshData Combined(const engine::MeshData& a, const engine::MeshData& b);
engine::MeshData Translated(engine::MeshData mesh, glm::vec3 offset);

}  // namespace slicetest
