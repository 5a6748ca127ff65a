#pragma once
// ModelAsset: a glTF 2.0 model read into the engine's terms, shared by every object made from
// it (see ModelLibrary). It never changes once read.
//
// Handedness. glTF is right-handed: an asset faces +Z with its right side on -X. The engine is
// left-handed (+X right, +Y up, +Z forward, as Transform.h says). Reading mirrors X, so a model
// authored facing glTF +Z with its right hand on glTF -X faces Forward() here with its right
// hand on the Right() side: positions and normals have x negated, rotations (x, y, z, w)
// become (x, -y, -z, w), and every triangle's winding is reversed, so faces keep pointing out.
//
// Colours. glTF base colours are linear; a material's colour is written in gamma space, so the
// factor is converted (sRGB) and a surface shows the colour the artist picked. Every material
// is lit and flat-shaded; an alpha below 1 (or alpha mode BLEND) makes it transparent.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/MeshData.h"
#include "engine/render/Material.h"

namespace engine {

struct ModelNode {
    std::string name;  // the file's name, or "Node<index>" for an unnamed node
    std::string path;  // names from the top-level node down, "Torso/ArmUpper.R"
    int parent = -1;
    std::vector<int> children;
    glm::vec3 position{0.0f};  // local, in the engine's axes
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    int mesh = -1;  // index into meshes, -1 for none
};

struct ModelMesh {
    std::string name;  // the file's name ("" when unnamed)
    // What "file#key" names it by: its name, or its index when it has no name of its own.
    std::string key;
    // One sub-mesh per glTF primitive; sub-mesh materialIndex is a slot of `materials`.
    std::shared_ptr<const MeshData> data;
    std::vector<Material> materials;
};

struct ModelAsset {
    std::string file;  // as asked for, content-relative ("models/player.glb")
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the top-level nodes of the model's scene, in file order
    std::vector<ModelMesh> meshes;
    // Node animations as clips whose curves address nodes by ModelNode::path.
    std::vector<AnimationClip> animations;

    const ModelNode* FindNode(const std::string& path) const;
    // By mesh name, then by the name of a node that holds a mesh, then by index; nullptr if none.
    const ModelMesh* FindMesh(const std::string& key) const;
    const AnimationClip* FindAnimation(const std::string& name) const;
    // Lists for error messages: "A, B, C" (or "none").
    std::string MeshNames() const;
    std::string AnimationNames() const;
};

}  // namespace engine
