/*
 * Loads and unloads the scenes of a world, mostly through a first-in, first-out queue. The request
 * methods only append; ProcessRequests later passes each entry to Execute, which ends in LoadNow
 * or UnloadNow. _scenes owns the scenes, while _loadedOrder and _active point into it, so AddScene
 * and RemoveScene must keep the three in agreement. Failures are stored in _lastError, and a load
 * that fails in the queue is also reported to the world as fatal; a direct LoadNow leaves that
 * decision to its caller.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/core.h>

#include "engine/content/SceneBuilder.h"
#include "engine/content/SceneDesc.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {
namespace fs = std::filesystem;

std::string ContentError::ToString() const {
    return fmt::format("{}: at {}: expected {}", file, path, message);
}

SceneManager::SceneManager(World& world) : _world(world) {
    // Owned like the others, but not in the load order.
    _scenes.push_back(std::make_unique<Scene>(-2, "KeepAcrossLoads", ""));
    // The vector holds unique_ptrs, so this pointer stays valid when _scenes grows.
    _persistent = _scenes.back().get();
    _persistent->_loaded = true;
}

// Defined here, where Scene is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete one.
SceneManager::~SceneManager() = default;

void SceneManager::SetContentRoot(std::string dir) {
    _contentRoot = std::move(dir);
}

bool SceneManager::LoadBuildIndex() {
    const std::string file = (fs::path(_contentRoot) / "scenes" / "index.json").string();
    std::ifstream in(file);
    if (!in) {
        _lastError =
            ContentError{file, "/", "the build index of the scenes (the file cannot be opened)"};
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    Value root;
    std::string parseError;
    if (!Value::FromJson(text.str(), root, parseError)) {
        _lastError = ContentError{file, "/", "valid JSON (" + parseError + ")"};
        return false;
    }
    const Value* scenes = root.Find("scenes");
    if (!scenes || !scenes->IsArray() || scenes->AsArray().empty()) {
        _lastError =
            ContentError{file, "/scenes", "a list of scene file names, build index 0 first"};
        return false;
    }
    // Collected aside and moved into place at the end, so one bad entry leaves the previous build
    // list untouched.
    std::vector<std::string> paths;
    for (size_t i = 0; i < scenes->AsArray().size(); ++i) {
        const Value& name = scenes->AsArray()[i];
        // Two dots are refused anywhere in the name, so "a..b.json" fails as well as "../x.json".
        if (!name.IsString() || name.AsString().empty() ||
            name.AsString().find("..") != std::string::npos) {
            _lastError = ContentError{file, fmt::format("/scenes/{}", i),
                                      "a scene file name inside content/scenes"};
            return false;
        }
        paths.push_back((fs::path(_contentRoot) / "scenes" / name.AsString()).string());
    }
    _buildPaths = std::move(paths);
    return true;
}

std::string SceneManager::PathForBuildIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(_buildPaths.size())) return "";
    return _buildPaths[static_cast<size_t>(index)];
}

// The index is not checked here; an unknown one shows up only when Execute looks for its path.
void SceneManager::LoadSceneAdditive(int buildIndex) {
    _requests.push_back({Request::Kind::Load, buildIndex, ""});
}

void SceneManager::UnloadScene(int buildIndex) {
    _requests.push_back({Request::Kind::Unload, buildIndex, ""});
}

void SceneManager::LoadSceneFileAdditive(const std::string& path) {
    _requests.push_back({Request::Kind::Load, -1, path});
}

void SceneManager::ProcessRequests() {
    // Requests made while carrying these out (from Awake, say) join the end of the queue.
    while (!_requests.empty()) {
        // Taken off the queue before it runs, because callbacks may push new requests onto the
        // deque while Execute still reads this one.
        Request request = std::move(_requests.front());
        _requests.pop_front();
        Execute(request);
    }
}

void SceneManager::Execute(const Request& request) {
    // Unloading a scene that is not loaded is only a warning, unlike a failed load, which is fatal
    // for the world.
    if (request.kind == Request::Kind::Unload) {
        Scene* scene = GetSceneByBuildIndex(request.buildIndex);
        if (!scene) {
            Log::Warning(
                fmt::format("unload of scene {} skipped: it is not loaded", request.buildIndex));
            return;
        }
        UnloadNow(*scene);
        return;
    }
    std::string path = request.path;
    // A load by build index is queued with an empty path, and the path is looked up now, so it
    // follows the build list as it stands at this moment.
    if (path.empty()) {
        path = PathForBuildIndex(request.buildIndex);
        if (path.empty()) {
            _lastError =
                ContentError{(fs::path(_contentRoot) / "scenes" / "index.json").string(), "/scenes",
                             fmt::format("a scene with build index {}", request.buildIndex)};
            Log::Error(_lastError->ToString());
            _world.SetFatalError(*_lastError);
            return;
        }
    }
    // The dereference relies on LoadNow setting _lastError on each path that returns nullptr.
    if (!LoadNow(path, request.buildIndex)) _world.SetFatalError(*_lastError);
}

Scene* SceneManager::LoadNow(const std::string& path, int buildIndex) {
    SceneDesc desc;
    const std::string templateDir = (fs::path(_contentRoot) / "templates").string();
    // The description is read in full before a scene is added, so an unreadable file leaves the
    // scene lists as they were.
    if (auto error = SceneFile::Read(path, desc, templateDir)) {
        _lastError = *error;
        Log::Error("scene not loaded: " + error->ToString());
        return nullptr;
    }
    // The scene is named after its file: "scenes/cave.json" becomes "cave".
    const std::string name = fs::path(path).stem().string();
    Scene& scene = AddScene(buildIndex, name, path);
    // Set before Build so that code run during the first load already finds an active scene. A
    // later load leaves the current one active.
    if (!_active) _active = &scene;
    if (auto error = SceneBuilder::Build(_world, desc, &scene, nullptr)) {
        _lastError = *error;
        Log::Error("scene not loaded: " + error->ToString());
        // Also takes back the active scene if it was set to this one above.
        RemoveScene(scene);
        return nullptr;
    }
    // Set only after Build succeeds, so IsLoaded is still false while the objects are being made.
    // The systems are told afterwards and see a finished scene.
    scene._loaded = true;
    Trace::Event("scene_loaded", Value::MakeObject({{"index", buildIndex}, {"name", name}}));
    for (auto& s : _world.Systems()) s->OnSceneLoaded(scene);
    return &scene;
}

void SceneManager::UnloadNow(Scene& scene) {
    // Systems hear of the unload first, while the scene's objects still exist.
    for (auto& s : _world.Systems()) s->OnSceneUnloading(scene);
    // Destroy roots in reverse order; each destroy removes itself from the list.
    while (!scene._roots.empty()) _world.DestroyNow(*scene._roots.back());
    // Copied now because RemoveScene deletes the scene, and the trace event needs both values
    // after that.
    const int index = scene.BuildIndex();
    const std::string name = scene.Name();
    RemoveScene(scene);
    Trace::Event("scene_unloaded", Value::MakeObject({{"index", index}, {"name", name}}));
}

// Each call makes another scene, even for a name already in use.
Scene& SceneManager::CreateEmptyScene(const std::string& name) {
    Scene& scene = AddScene(-1, name, "");
    scene._loaded = true;
    if (!_active) _active = &scene;
    return scene;
}

// Several scenes can share index -1; the one loaded first is returned. The persistent scene is not
// found this way.
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (Scene* s : _loadedOrder)
        if (s->BuildIndex() == buildIndex) return s;
    return nullptr;
}

Scene& SceneManager::AddScene(int buildIndex, const std::string& name, const std::string& path) {
    _scenes.push_back(std::make_unique<Scene>(buildIndex, name, path));
    _loadedOrder.push_back(_scenes.back().get());
    return *_scenes.back();
}

// The order matters. The scene leaves _loadedOrder first so that it cannot be picked as the new
// active one: with A, B, C loaded and A active, removing A makes B active. Erasing from _scenes
// comes last because it destroys the object the parameter refers to.
void SceneManager::RemoveScene(Scene& scene) {
    std::erase(_loadedOrder, &scene);
    if (_active == &scene) _active = _loadedOrder.empty() ? nullptr : _loadedOrder.front();
    std::erase_if(_scenes, [&](const auto& p) { return p.get() == &scene; });
}

}  // namespace engine
