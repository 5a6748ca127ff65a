/*
 * Keeps one shared asset per resolved path in a process-wide map, with one mutex guarding each
 * read and change of it.
 */
#include "engine/model/ModelLibrary.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/model/detail/GltfImport.h"

namespace engine {
namespace {

struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const ModelAsset>> byPath;
};

Cache& Models() {
    static Cache cache;
    return cache;
}

}  // namespace

std::string ModelLibrary::ResolvePath(const std::string& file) {
    namespace fs = std::filesystem;
    if (fs::path(file).is_absolute()) return file;
    World* world = World::Current();
    // Without a current world the root is empty, and a relative path comes back unchanged.
    const std::string root = world ? world->Scenes().ContentRoot() : std::string();
    return root.empty() ? file : (fs::path(root) / file).string();
}

std::shared_ptr<const ModelAsset> ModelLibrary::Load(const std::string& file, std::string& error) {
    if (file.empty()) {
        error = "a model file path";
        return nullptr;
    }
    const std::string path = ResolvePath(file);
    Cache& cache = Models();
    // Held during the import as well, so two threads asking for the same new path cannot both read
    // it.
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.byPath.find(path); it != cache.byPath.end()) return it->second;
    auto asset = std::make_shared<ModelAsset>();
    asset->file = file;
    std::string why;
    if (!model_detail::ImportGltf(path, *asset, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    cache.byPath.emplace(path, asset);
    return asset;
}

void ModelLibrary::Clear() {
    Cache& cache = Models();
    std::lock_guard lock(cache.mutex);
    // Drops only the map's references: objects holding an asset keep it, and the next Load builds
    // a separate one.
    cache.byPath.clear();
}

}  // namespace engine
