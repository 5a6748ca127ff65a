// libFuzzer target: Wavefront OBJ text reads or gives a FILE:LINE error, never a crash. A mesh
// that reads is written back and reads again to the same mesh.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fuzz/FuzzSupport.h"
#include "tools/slice/ObjFile.h"

namespace {

// Each triangle's corner positions in order: what the mesh is, whatever its vertex numbering.
std::vector<glm::vec3> Corners(const engine::MeshData& mesh) {
    std::vector<glm::vec3> corners;
    corners.reserve(mesh.indices.size());
    for (uint32_t index : mesh.indices) corners.push_back(mesh.positions[index]);
    return corners;
}

// Each triangle's material name: slots no triangle uses are not written, so numbering may move.
std::vector<std::string> Materials(const slicetool::ObjMesh& obj) {
    std::vector<std::string> names;
    for (const auto& sub : obj.mesh.subMeshes)
        for (uint32_t i = 0; i < sub.indexCount / 3; ++i)
            names.push_back(sub.materialIndex < obj.materialNames.size()
                                ? obj.materialNames[sub.materialIndex]
                                : "");
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    slicetool::ObjMesh mesh;
    if (std::string error = slicetool::ParseObj(text, "fuzz.obj", mesh); !error.empty()) {
        if (error.rfind("fuzz.obj", 0) != 0) fuzz::Fail("an error that does not name the file");
        return 0;
    }
    const std::string path = fuzz::ScratchPath("bladeline-fuzz-obj").string() + ".obj";
    if (!slicetool::WriteObj(path, mesh, "fuzz").empty())
        fuzz::Fail("a mesh that read cannot be written");
    slicetool::ObjMesh again;
    if (!slicetool::ReadObj(path, again).empty()) fuzz::Fail("a written mesh does not read");
    if (Corners(again.mesh) != Corners(mesh.mesh) || Materials(again) != Materials(mesh))
        fuzz::Fail("a written mesh reads back differently");
    return 0;
}
