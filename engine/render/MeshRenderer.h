#pragma once
// MeshRenderer: draws a mesh at its object's transform, one material per sub-mesh.
//
// The mesh is a generated primitive named in the scene file (`mesh`: see Primitives.h), a
// mesh of a model file named "models/crate.glb#Crate" (see MeshSource.h; a file that gives
// no `materials` gets the model's own), or one given in code with SetMesh (the slicer's
// halves). Sub-mesh i is drawn with
// materials[subMesh.materialIndex]; a missing slot uses the last material, and no material at
// all draws white and lit. A mesh given to a renderer is shared and must not change
// afterwards: give a new one instead.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/MeshData.h"
#include "engine/render/Material.h"

namespace engine {

class CopyMap;

// A primitive's or a model mesh's name in a scene file; "" for none (a mesh set in code).
struct MeshName {
    std::string name;
    bool operator==(const MeshName&) const = default;
};

template <>
struct FieldCodec<MeshName> {
    static std::string Check(const Value& v);
    static void Read(MeshName& f, const Value& v, const RefResolver&) { f.name = v.AsString(); }
    static Value Write(const MeshName& f, const RefWriter&) { return f.name; }
    static void Copy(MeshName& to, const MeshName& from, const CopyMap&) { to = from; }
};

class MeshRenderer : public Component {
public:
    MeshName mesh;
    std::vector<Material> materials;
    bool castShadows = true;
    bool receiveShadows = true;

    // The mesh drawn: the one set in code, else the named one; nullptr for none.
    std::shared_ptr<const MeshData> Mesh() const;
    void SetMesh(std::shared_ptr<const MeshData> data);
    void SetMesh(const std::string& primitiveName);
    // The material for a material slot (see above); a default one when the list is empty.
    const Material& MaterialFor(uint32_t slot) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const MeshData> _mesh;
    // The model mesh last looked up for `mesh`, kept so drawing does not look it up again.
    mutable std::shared_ptr<const MeshData> _sourced;
    mutable std::string _sourcedName;
};

}  // namespace engine
