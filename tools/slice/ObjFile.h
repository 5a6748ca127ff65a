#pragma once
// Reading and writing Wavefront OBJ meshes for the slicing tool.

#include <string>
#include <vector>

#include "engine/core/MeshData.h"

namespace slicetool {

// A mesh with the names of its material slots (slot i is materialNames[i]; "" when the file
// gave none).
struct ObjMesh {
    engine::MeshData mesh;
    std::vector<std::string> materialNames;
};

// Reads `v` (x y z, an optional w which is ignored, or x y z r g b with a vertex colour), `vt`
// (u, optional v and w), `vn` and `f` (corners v, v/vt, v//vn or v/vt/vn; 1-based indices or
// negative ones counting back from the last element read; polygons are triangulated, concave
// ones too) and `usemtl` (each name a material slot, in order of first use). Other statements
// (o, g, s, mtllib, l, p, ...) are skipped. Corners are made one vertex per distinct
// (v, vt, vn) triple; where some corners lack a texture coordinate or normal that others have,
// they get (0, 0) and the face's own normal. Triangles are grouped into one sub-mesh per slot.
// Returns "" or the first fault as "FILE:LINE: what" ("FILE: what" for the whole file).
std::string ReadObj(const std::string& path, ObjMesh& out);
// The same from text; `label` names the file in messages.
std::string ParseObj(const std::string& text, const std::string& label, ObjMesh& out);

// Writes the mesh with a `usemtl` line before each sub-mesh whose slot has a name. Numbers are
// written so that they read back exactly. Returns "" or why the file could not be written.
std::string WriteObj(const std::string& path, const ObjMesh& mesh, const std::string& comment);

}  // namespace slicetool
