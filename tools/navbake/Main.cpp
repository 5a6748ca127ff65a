// bladeline-navbake [CONTENT_DIR]: bakes the navigation mesh of every level scene of the build
// list into CONTENT_DIR/navmesh/ (default: the source tree's content), so that loading a level
// reads its mesh instead of building it. Old baked meshes are removed first: a level edited
// since has another build input and would no longer find its file anyway. Each level is loaded
// on its own, with physics and navigation, as the game loads it on top of the boot scene (which
// holds no navigation settings, so it adds no geometry).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/nav/NavBakeStore.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/MemoryPrefsStore.h"

namespace fs = std::filesystem;

namespace {

void RemoveOldBakes(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".navmesh") fs::remove(entry.path(), ec);
}

// Bakes one level; false when its scene does not load or builds no mesh.
bool Bake(const std::string& content, int index, const std::string& folder) {
    engine::World world;
    world.SetPrefs(std::make_unique<engine::MemoryPrefsStore>());
    world.Scenes().SetContentRoot(content);
    world.Scenes().LoadBuildIndex();
    world.AddSystem<engine::PhysicsSystem>(world);
    auto& nav = world.AddSystem<engine::NavSystem>(world);
    nav.SetBakeFolder(folder);
    const std::string path = world.Scenes().PathForBuildIndex(index);
    const bool loaded = world.Scenes().LoadNow(path, index) != nullptr;
    const bool built = loaded && nav.Mesh() != nullptr;
    std::printf("%s: %s\n", fs::path(path).filename().c_str(),
                built ? (std::to_string(nav.Mesh()->PolygonCount()) + " polygons baked").c_str()
                      : "no navigation mesh");
    world.Shutdown();
    return built;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string content = argc > 1 ? argv[1] : BLADELINE_SOURCE_CONTENT;
    const std::string folder = engine::NavBakeStore::FolderIn(content);
    engine::World probe;
    probe.Scenes().SetContentRoot(content);
    if (!probe.Scenes().LoadBuildIndex()) {
        std::fprintf(stderr, "bladeline-navbake: no build list in %s\n", content.c_str());
        return 2;
    }
    const int count = probe.Scenes().BuildSceneCount();
    RemoveOldBakes(folder);
    bool ok = true;
    for (int index = 1; index < count; ++index) ok = Bake(content, index, folder) && ok;
    return ok ? 0 : 1;
}
