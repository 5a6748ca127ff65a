#include "engine/render/MeshRenderer.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/render/Primitives.h"
#include "engine/render/detail/LiveList.h"

namespace engine {

std::string FieldCodec<MeshName>::Check(const Value& v) {
    if (v.IsString() && (v.AsString().empty() || Primitives::IsName(v.AsString()))) return "";
    return std::string("a mesh name: one of ") + Primitives::NameList();
}

std::shared_ptr<const MeshData> MeshRenderer::Mesh() const {
    if (_mesh) return _mesh;
    return mesh.name.empty() ? nullptr : Primitives::ByName(mesh.name);
}

void MeshRenderer::SetMesh(std::shared_ptr<const MeshData> data) {
    _mesh = std::move(data);
    mesh.name.clear();
}

void MeshRenderer::SetMesh(const std::string& primitiveName) {
    _mesh.reset();
    mesh.name = primitiveName;
}

const Material& MeshRenderer::MaterialFor(uint32_t slot) const {
    static const Material kDefault;
    if (materials.empty()) return kDefault;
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
