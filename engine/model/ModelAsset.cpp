/*
 * Answers lookups on a loaded model by scanning its vectors from the front, so the first match
 * wins, and returns pointers into the asset that last only as long as it does.
 */
#include "engine/model/ModelAsset.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

template <class Items, class Name>
std::string JoinNames(const Items& items, Name name) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + name(item);
    return out.empty() ? "none" : out;
}

}  // namespace

const ModelNode* ModelAsset::FindNode(const std::string& path) const {
    for (const auto& node : nodes)
        if (node.path == path) return &node;
    return nullptr;
}

const ModelMesh* ModelAsset::FindMesh(const std::string& key) const {
    // A mesh really named "2" is found here before "2" is tried as an index.
    for (const auto& mesh : meshes)
        if (mesh.key == key || (!mesh.name.empty() && mesh.name == key)) return &mesh;
    for (const auto& node : nodes)
        if (node.mesh >= 0 && node.name == key) return &meshes[static_cast<size_t>(node.mesh)];
    // At most eight digits keeps the value within 99999999, which std::stoul can hold; "-1" and
    // "1a" fail the digit test.
    const bool digits =
        !key.empty() && key.size() < 9 && std::all_of(key.begin(), key.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
    if (digits && std::stoul(key) < meshes.size()) return &meshes[std::stoul(key)];
    return nullptr;
}

const AnimationClip* ModelAsset::FindAnimation(const std::string& name) const {
    for (const auto& clip : animations)
        if (clip.name == name) return &clip;
    return nullptr;
}

std::string ModelAsset::MeshNames() const {
    return JoinNames(meshes, [](const ModelMesh& m) { return m.key; });
}

std::string ModelAsset::AnimationNames() const {
    return JoinNames(animations, [](const AnimationClip& c) { return c.name; });
}

}  // namespace engine
