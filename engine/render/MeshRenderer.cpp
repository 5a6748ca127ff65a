/*
 * Chooses the mesh and materials an object is drawn with. A mesh given in code wins over a named
 * one, and a name leads to a primitive or, when it contains '#', to a lookup through MeshSource.
 * While content is read, a renderer that names a model mesh but no materials gets the model's own
 * added to its description.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ObjectExpander.h"
#include "engine/render/MeshSource.h"
#include "engine/render/Primitives.h"
#include "engine/render/detail/LiveList.h"

namespace engine {

std::string FieldCodec<MeshName>::Check(const Value& v) {
    if (v.IsString() && MeshSource::IsSourceName(v.AsString())) {
        NamedMesh found;
        std::string error;
        // A '#' name is really looked up, so an unknown mesh is rejected with the lookup's own
        // message.
        return MeshSource::Find(v.AsString(), found, error) ? "" : error;
    }
    if (v.IsString() && (v.AsString().empty() || Primitives::IsName(v.AsString()))) return "";
    return std::string("a mesh name: one of ") + Primitives::NameList() +
           ", or \"models/file.glb#Mesh\"";
}

std::shared_ptr<const MeshData> MeshRenderer::Mesh() const {
    if (_mesh) return _mesh;
    if (mesh.name.empty()) return nullptr;
    if (!MeshSource::IsSourceName(mesh.name)) return Primitives::ByName(mesh.name);
    if (_sourcedName != mesh.name) {
        NamedMesh found;
        std::string error;
        MeshSource::Find(mesh.name, found, error);
        _sourced = found.mesh;
        // Remembered even when the lookup fails, so a bad name is tried once and not on every call
        // until the name changes.
        _sourcedName = mesh.name;
    }
    return _sourced;
}

namespace {

// A model mesh named in a file brings its materials unless the file gives some: they are
// written into the description while the file is read, so every Awake sees them.
std::optional<ContentError> AddSourceMaterials(ObjectDesc&, ComponentDesc& renderer) {
    const Value* name = nullptr;
    for (const auto& f : renderer.fields) {
        // Materials given in the file win, even as an empty list.
        if (f.field->name == "materials") return std::nullopt;
        if (f.field->name == "mesh") name = &f.value;
    }
    if (!name || !MeshSource::IsSourceName(name->AsString())) return std::nullopt;
    NamedMesh found;
    std::string error;
    if (!MeshSource::Find(name->AsString(), found, error)) return std::nullopt;
    const FieldInfo* field = ComponentRegistry::Instance().FindField(*renderer.type, "materials");
    // Adding may move the list's storage, so `name`, which points into it, must not be used after
    // this.
    renderer.fields.push_back(
        {field, FieldCodec<std::vector<Material>>::Write(found.materials, NoIdWriter()),
         renderer.jsonPath});
    return std::nullopt;
}

// The constant exists only to run the registration during static initialisation.
[[maybe_unused]] const bool kMaterialsFromSource = [] {
    ObjectExpander::Register("MeshRenderer", AddSourceMaterials);
    return true;
}();

}  // namespace

void MeshRenderer::SetMesh(std::shared_ptr<const MeshData> data) {
    _mesh = std::move(data);
    // With the name cleared, passing null here leaves no mesh at all.
    mesh.name.clear();
}

void MeshRenderer::SetMesh(const std::string& primitiveName) {
    // Mesh() prefers _mesh, so it has to go before the name can take effect.
    _mesh.reset();
    mesh.name = primitiveName;
}

const Material& MeshRenderer::MaterialFor(uint32_t slot) const {
    static const Material kDefault;
    if (materials.empty()) return kDefault;
    // Slot 5 with two materials gives min(5, 1), the last one.
    return materials[std::min<size_t>(slot, materials.size() - 1)];
}

void MeshRenderer::OnEnable() {
    detail::LiveList<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
    detail::LiveList<MeshRenderer>::Remove(this);
}

}  // namespace engine

using engine::MeshRenderer;
BL_REGISTER_COMPONENT(MeshRenderer, t) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("materials", &MeshRenderer::materials);
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}
