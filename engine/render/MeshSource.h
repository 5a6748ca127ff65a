#pragma once
// MeshSource: meshes named "file#mesh" in a MeshRenderer's `mesh` field, such as
// "models/crate.glb#Crate", with the materials that come with them.
//
// The render module reads no model files itself: the module that does sets the lookup once,
// from a static initialiser. Without a lookup every such name is unknown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MeshData.h"
#include "engine/render/Material.h"

namespace engine {

struct NamedMesh {
    std::shared_ptr<const MeshData> mesh;
    std::vector<Material> materials;  // one per material slot of the mesh
};

class MeshSource {
public:
    // Fills `out` for a name; false (with what was expected in `error`) when it names nothing.
    // Calls are cheap once a file has been read: the lookup caches what it reads.
    using Lookup = std::function<bool(const std::string& name, NamedMesh& out, std::string& error)>;

    static void SetLookup(Lookup lookup);
    // Whether a mesh name is one of these rather than a primitive's.
    static bool IsSourceName(const std::string& name) {
        return name.find('#') != std::string::npos;
    }
    static bool Find(const std::string& name, NamedMesh& out, std::string& error);
};

}  // namespace engine
