// Answers the render module's "file#mesh" names and the anim module's model clips from the
// model library, for every program that loads this module.

#include <fmt/core.h>

#include "engine/anim/ClipSource.h"
#include "engine/model/ModelLibrary.h"
#include "engine/render/MeshSource.h"

namespace engine::model_detail {
namespace {

bool FindMesh(const std::string& name, NamedMesh& out, std::string& error) {
    const size_t hash = name.rfind('#');
    const std::string file = name.substr(0, hash);
    const std::string key = name.substr(hash + 1);
    auto asset = ModelLibrary::Load(file, error);
    if (!asset) {
        error = "a readable model file (" + error + ")";
        return false;
    }
    const ModelMesh* mesh = asset->FindMesh(key);
    if (!mesh) {
        error = fmt::format("a mesh of {} (it has no mesh \"{}\"; its meshes: {})", file, key,
                            asset->MeshNames());
        return false;
    }
    out.mesh = mesh->data;
    out.materials = mesh->materials;
    return true;
}

bool FindClip(const std::string& model, const std::string& animation, AnimationClip& out,
              std::string& error) {
    auto asset = ModelLibrary::Load(model, error);
    if (!asset) {
        error = "a readable model file (" + error + ")";
        return false;
    }
    const AnimationClip* clip = asset->FindAnimation(animation);
    if (!clip) {
        error = fmt::format("an animation of {} (it has no animation \"{}\"; its animations: {})",
                            model, animation, asset->AnimationNames());
        return false;
    }
    out = *clip;
    return true;
}

[[maybe_unused]] const bool kHooksSet = [] {
    MeshSource::SetLookup(FindMesh);
    ClipSource::SetLookup(FindClip);
    return true;
}();

}  // namespace
}  // namespace engine::model_detail
