#pragma once
// SceneManager: the scenes of a world.
//
// Load and unload are requests. They are queued and carried out one after another, in the
// order requested, at the "scene requests" point of the frame (after LateUpdate), so an unload
// requested before a load is complete before the load's objects are created. A load reads the
// file, checks it whole, creates its objects and wakes them (Awake/OnEnable); they start before
// their first Update. An unload destroys the scene's objects at once (OnDisable, OnDestroy).
// A scene file that fails to load creates nothing; the error is kept (LastError) and logged.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Scene;
class World;

struct ContentError {
    std::string file;
    std::string path;     // JSON pointer into the file, e.g. /objects/2/components/0/fields/speed
    std::string message;  // what was expected
    std::string ToString() const;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Where scene files and content/scenes/index.json are found.
    void SetContentRoot(std::string dir);
    const std::string& ContentRoot() const { return _contentRoot; }
    // Reads content/scenes/index.json; false (with LastError set) when it is missing or broken.
    bool LoadBuildIndex();
    int BuildSceneCount() const { return static_cast<int>(_buildPaths.size()); }
    // Path of the scene file for a build index, "" when unknown.
    std::string PathForBuildIndex(int index) const;

    void LoadSceneAdditive(int buildIndex);
    void UnloadScene(int buildIndex);
    // Queues a load of a scene file by path (build index -1).
    void LoadSceneFileAdditive(const std::string& path);

    // Carries out queued requests now (the World calls this once per frame).
    void ProcessRequests();
    // Loads a scene file immediately; returns nullptr on error (see LastError).
    Scene* LoadNow(const std::string& path, int buildIndex);
    void UnloadNow(Scene& scene);

    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene* ActiveScene() const { return _active; }
    void SetActiveScene(Scene* scene) { _active = scene; }
    // Scenes in load order (the persistent scene is not listed).
    const std::vector<Scene*>& LoadedScenes() const { return _loadedOrder; }
    // The scene that holds objects kept alive across scene loads.
    Scene& PersistentScene() { return *_persistent; }
    // A scene for objects made in code (tests, tools); created on first use.
    Scene& CreateEmptyScene(const std::string& name);

    const std::optional<ContentError>& LastError() const { return _lastError; }
    void ClearError() { _lastError.reset(); }

private:
    struct Request {
        enum class Kind { Load, Unload } kind;
        int buildIndex;
        std::string path;
    };
    void Execute(const Request& request);
    Scene& AddScene(int buildIndex, const std::string& name, const std::string& path);
    void RemoveScene(Scene& scene);

    World& _world;
    std::string _contentRoot;
    std::vector<std::string> _buildPaths;
    std::deque<Request> _requests;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::vector<Scene*> _loadedOrder;
    Scene* _active = nullptr;
    Scene* _persistent = nullptr;
    std::optional<ContentError> _lastError;
};

}  // namespace engine
