#pragma once
// Model: makes a glTF model's nodes children of its object when the scene or template file
// that holds it is read.
//
//   {"id": 5, "name": "Player", "components": [{"type": "Model", "file": "models/player.glb"}],
//    "nodes": [{"node": "Torso/Head", "id": 40, "components": [...]}]}
//
// Each node becomes a child object with the node's name and local position, rotation and
// scale (in the engine's axes: see ModelAsset.h); a node with a mesh gets a MeshRenderer
// naming it ("models/player.glb#Torso"), whose materials come from the file. The nodes are
// part of the file's description, so they exist at every Awake, Instantiate copies them like
// any children, the file may refer to them ({"object": 5, "node": "Torso/Head"}) and change
// them ("nodes", see SceneDesc.h). A missing or broken file is an error of the scene file
// naming the model file and the JSON path.
//
// pieces     every top-level node also gets a RigidBody of `pieceMass` and a ConvexCollider
//            around the meshes below it, so a dead model falls apart and tumbles
// pieceMass  kg per piece
//
// The model's animations are clips an Animator or ClipPlayer imports by name (AnimationClip.h).

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/model/ModelAsset.h"

namespace engine {

class Model : public Component {
public:
    std::string file;
    bool pieces = false;
    float pieceMass = 1.0f;
    // Set once the nodes are among the object's children, so a copy does not make them again.
    bool nodesCreated = false;

    // The asset, nullptr when the file cannot be read.
    std::shared_ptr<const ModelAsset> Asset() const;
};

}  // namespace engine
