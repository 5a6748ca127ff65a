#pragma once
// Merges vertices that carry exactly the same attributes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MeshData.h"

namespace engine {

// Makes a mesh indexed: vertices whose position, normal, UV and colour are bitwise equal (with -0
// and +0 treated as equal) become one, and vertices no index refers to are dropped. Triangles,
// their order and the sub-meshes are kept. Linear time; buffers are kept between calls. Use it once
// on triangle soups (for example meshes read from files) before cutting them; the slicer's own
// output is already welded.
struct WeldResult {
    size_t removedVertices = 0;
    std::string error;  // set when the mesh was not welded: what is wrong and where
    bool Ok() const { return error.empty(); }
};

class MeshWelder {
public:
    // Welds `mesh` in place. A mesh with an index out of range or an attribute array of the wrong
    // length is left unchanged and the result names the fault.
    WeldResult Weld(MeshData& mesh);

private:
    uint64_t HashVertex(const MeshData& mesh, uint32_t vertex) const;
    bool SameVertex(const MeshData& mesh, uint32_t a, uint32_t b) const;

    std::vector<uint32_t> slots_;
    std::vector<uint32_t> remap_;
    std::vector<uint32_t> kept_;
};

}  // namespace engine
