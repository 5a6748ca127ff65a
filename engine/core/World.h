#pragma once
// World: the objects, scenes, time, routines and systems of one running game, and its frame.
//
// Frame order (RunFrame):
//   1. systems' OnFrameBegin, then the frame's input events (OnInputEvent), OnInputDone
//   2. pending Start calls
//   3. physics steps: scaled frame time is accumulated and consumed in fixed steps of
//      FixedDeltaTime (0.02 s unless set); each step: every FixedUpdate, systems' OnFixedStep (the
//      simulation), then OnAfterFixedStep (contacts are handed to behaviours). Pending Start
//      calls run before each step. At most 8 steps a frame; the rest is dropped.
//   4. pending Start calls, then every Update
//   5. routines whose wait is over resume
//   6. systems' OnAfterUpdate, every LateUpdate, systems' OnAfterLateUpdate
//   7. queued scene requests, in request order
//   8. the destroy queue (objects and components destroyed during the frame)
//   9. systems' OnDraw
//  10. the preferences store writes itself if anything changed; systems' OnFrameEnd
// Behaviours are called in the order they started, or were enabled again after that.
// The frame counter (Time::FrameIndex) is N during frame N, counting from 0.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/CachedCast.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/WorldEvent.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class Behaviour;
class Component;
class PrefsStore;
class RoutineRunner;
class Scene;
class SceneObject;
class Transform;
struct InputEvent;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world most recently created and still alive; what the static facades use.
    static World* Current();

    // Runs one frame of `unscaledDt` seconds (see the order above) with its input events.
    void RunFrame(double unscaledDt, const std::vector<InputEvent>& input = {});
    // Stops every system and destroys all objects (also done by the destructor).
    void Shutdown();

    // Objects.
    // Creates an active object, a root of `scene` (default: the active scene), or a child of
    // `parent`. It is woken at once.
    SceneObject& CreateObject(const std::string& name, Transform* parent = nullptr,
                              Scene* scene = nullptr);
    // Destroy at the end of this frame (or after `delay` seconds of scaled time).
    void Destroy(SceneObject& object, float delay = 0);
    void Destroy(Component& component);
    // Destroys at once (tools and tests; inside a frame prefer Destroy).
    void DestroyImmediate(SceneObject& object);
    // Moves a root object into the persistent scene, which no unload removes.
    void KeepAcrossLoads(SceneObject& object);

    // Every component of type T on objects active in the hierarchy, in scene order, then
    // hierarchy order (depth first). Components of objects being destroyed are included until
    // the frame ends, as are disabled behaviours.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        auto all = FindAll<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // Finds an active object by name, or by a path of names from a root ("Canvas/WinScreen").
    SceneObject* FindObject(std::string_view nameOrPath) const;
    // Every object, roots of each loaded scene (persistent scene last) in order, depth first.
    void ForEachObject(const std::function<void(SceneObject&)>& visit,
                       bool includeInactive = true) const;

    // Parts.
    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    SceneManager& Scenes() { return *_scenes; }
    RoutineRunner& Routines() { return *_routines; }
    Random& GetRandom() { return _random; }
    Trace& GetTrace() { return _trace; }
    const Trace& GetTrace() const { return _trace; }
    // The preferences store (an in-memory store until one is set).
    PrefsStore& Prefs() { return *_prefs; }
    void SetPrefs(std::unique_ptr<PrefsStore> prefs);

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        _systems.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : _systems)
            if (auto* t = CachedCast<T>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<WorldSystem>>& Systems() const { return _systems; }

    // A fatal content error stops the run (the executable exits with it).
    bool HasFatalError() const { return _fatalError.has_value(); }
    const std::optional<ContentError>& FatalError() const { return _fatalError; }
    void SetFatalError(ContentError error);

    size_t ObjectCount() const { return _objects.size(); }
    // True while RunFrame is running.
    bool InFrame() const { return _inFrame; }

private:
    friend class SceneObject;
    friend class SceneBuilderImpl;  // discards a tree that failed to build
    friend class ObjectStaging;
    friend class Component;
    friend class Behaviour;
    friend class SceneManager;
    friend class Transform;

    void AdoptObject(std::unique_ptr<SceneObject> object);
    void RunPendingStarts();
    void RunFixedSteps();
    void RunUpdates();
    void RunLateUpdates();
    void ProcessDestroyQueue();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void ReleaseObject(SceneObject& object);
    void OnObjectDeactivated(SceneObject& object);
    void DispatchInput(const InputEvent& event);
    void RegisterLive(Behaviour& b);
    void UnregisterLive(Behaviour& b);
    void QueueStart(Behaviour& b);
    void CompactBehaviours();
    // Loaded scenes in load order, then the persistent scene.
    std::vector<Scene*> ScenesInOrder() const;

    Time _time;
    Random _random;
    Trace _trace;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<RoutineRunner> _routines;
    std::unique_ptr<PrefsStore> _prefs;
    std::vector<std::unique_ptr<WorldSystem>> _systems;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<Behaviour*>
        _behaviours;  // live, started behaviours, in the order they started (or were re-enabled)
    std::vector<Ref<Behaviour>> _pendingStart;
    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::optional<ContentError> _fatalError;
    // Values that live as long as the world does (WorldEvent's listener lists), by key.
    std::map<const void*, std::shared_ptr<void>> _locals;
    friend std::shared_ptr<void> detail::CurrentWorldLocal(const void*,
                                                           std::shared_ptr<void> (*)());
    bool _behavioursHaveHoles = false;
    bool _shutDown = false;
    bool _inFrame = false;
    World* _previous = nullptr;
};

}  // namespace engine

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
    std::vector<T*> out;
    for (Scene* scene : ScenesInOrder())
        for (SceneObject* root : scene->RootObjects())
            root->AppendComponentsInChildren(includeInactive, out);
    return out;
}

}  // namespace engine
