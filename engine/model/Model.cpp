/*
 * Fetches a Model's asset through ModelLibrary and registers the component's fields by name.
 */
#include "engine/model/Model.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/model/ModelLibrary.h"

namespace engine {

// The error text is dropped; callers see only the pointer.
std::shared_ptr<const ModelAsset> Model::Asset() const {
    std::string error;
    return ModelLibrary::Load(file, error);
}

}  // namespace engine

using engine::Model;
BL_REGISTER_COMPONENT(Model, t) {
    t.Field("file", &Model::file);
    t.Field("pieces", &Model::pieces);
    t.Field("pieceMass", &Model::pieceMass);
    t.Field("nodesCreated", &Model::nodesCreated);
}
