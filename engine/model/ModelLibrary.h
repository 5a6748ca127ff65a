#pragma once
// ModelLibrary: model files read once and shared.
//
// A model is named by its path under the content folder ("models/player.glb"; the folder is
// the world's content root, the app's --content), or by an absolute path. The first Load of a
// path reads the file; later ones return the same asset, which every object made from it
// shares. A file that cannot be read is not kept, so a later Load tries again.

#include <memory>
#include <string>

#include "engine/model/ModelAsset.h"

namespace engine {

class ModelLibrary {
public:
    // The asset, or nullptr with what is wrong in `error` ("models/x.glb: no such file").
    static std::shared_ptr<const ModelAsset> Load(const std::string& file, std::string& error);
    // The file a content path names, for the current world's content root.
    static std::string ResolvePath(const std::string& file);
    // Forgets every asset read (tools and tests that rewrite files).
    static void Clear();
};

}  // namespace engine
