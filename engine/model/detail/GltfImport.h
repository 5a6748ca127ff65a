#pragma once
// Reading a glTF 2.0 file (.glb, or .gltf with its buffers) into a ModelAsset, with the
// conversions ModelAsset.h describes. Only the model module's .cpp files see the glTF reader.

#include <string>

#include "engine/model/ModelAsset.h"

namespace engine::model_detail {

// False, with what is wrong in `error`, for a file that cannot be read or is not a model the
// engine can use (it then leaves `out` partly filled).
bool ImportGltf(const std::string& path, ModelAsset& out, std::string& error);

}  // namespace engine::model_detail
