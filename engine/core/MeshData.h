#pragma once
// CPU-side triangle mesh shared by drawing, physics shapes and the slicer.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A run of triangles drawn with one material slot of the renderer.
struct SubMesh {
    uint32_t firstIndex = 0;     // into MeshData::indices
    uint32_t indexCount = 0;     // a multiple of 3
    uint32_t materialIndex = 0;  // slot in the mesh renderer's material list
};

// Indexed triangle list. Attribute arrays are either empty or as long as `positions`.
// Triangles wind counter-clockwise seen from the side their normal points to.
// An empty `subMeshes` means one sub-mesh with every index and material slot 0.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return indices.empty(); }
    void Clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
        subMeshes.clear();
    }
};

}  // namespace engine
