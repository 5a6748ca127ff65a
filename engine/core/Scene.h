#pragma once
// Scene: a loaded scene file and the root objects that belong to it.
// Build index 0 is the boot scene, 1 to 10 the levels; -1 for scenes made in code or loaded
// from a file by path, -2 for the scene that keeps objects alive across loads.

#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    Scene(int buildIndex, std::string name, std::string path)
        : _buildIndex(buildIndex), _name(std::move(name)), _path(std::move(path)) {}

    int BuildIndex() const { return _buildIndex; }
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    bool IsLoaded() const { return _loaded; }
    // Root objects in order (the order of the scene file, then creation order).
    const std::vector<SceneObject*>& RootObjects() const { return _roots; }

private:
    friend class World;
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
    friend class ObjectStaging;
    void AddRoot(SceneObject* o) { _roots.push_back(o); }
    void RemoveRoot(SceneObject* o);

    int _buildIndex;
    std::string _name;
    std::string _path;
    bool _loaded = false;
    std::vector<SceneObject*> _roots;
};

}  // namespace engine
