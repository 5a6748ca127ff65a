/*
 * Creates, updates and destroys the objects of a running game and moves it forward frame by frame.
 * RunFrame hands control in a fixed order to systems, behaviours, routines and scene requests. New
 * behaviours wait in _pendingStart until RunPendingStarts moves them to _behaviours, the list the
 * update loops walk. Destroy requests wait in two queues that ProcessDestroyQueue empties late in
 * the frame. Objects and behaviours store their own slot numbers in the world's lists, so a list
 * and those numbers must change together.
 */
#include "engine/core/World.h"

#include "engine/core/Contract.h"

#include <algorithm>

#include "engine/content/Invoke.h"
#include "engine/core/Behaviour.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/routine/Scheduler.h"

namespace engine {
namespace {

World* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;
// Absorbs rounding in the accumulated time: a sum that falls a hair short of a full step still
// counts as one, instead of slipping to the next frame.
constexpr double kStepEpsilon = 1e-9;

}  // namespace

World::World() {
    Object::ResetInstanceIdsIfEmpty();
    // Worlds form a chain: the newest is current and remembers the one before it, which the
    // destructor makes current again.
    _previous = g_current;
    g_current = this;
    _scenes = std::make_unique<SceneManager>(*this);
    _routines = std::make_unique<RoutineRunner>(*this);
    _prefs = std::make_unique<MemoryPrefsStore>();
}

World::~World() {
    Shutdown();
    if (g_current == this) g_current = _previous;
}

World* World::Current() {
    return g_current;
}

// With a null `make` this is a pure lookup, so raising an event nobody subscribed to creates no
// list. The returned shared_ptr keeps the value alive for the caller even if _locals is cleared
// meanwhile.
std::shared_ptr<void> detail::CurrentWorldLocal(const void* key, std::shared_ptr<void> (*make)()) {
    World* world = g_current;
    if (!world) return nullptr;
    auto it = world->_locals.find(key);
    if (it != world->_locals.end()) return it->second;
    if (!make) return nullptr;
    return world->_locals.emplace(key, make()).first->second;
}

void World::SetPrefs(std::unique_ptr<PrefsStore> prefs) {
    _prefs = std::move(prefs);
}

void World::SetFatalError(ContentError error) {
    // The first error wins; later ones are often consequences of it and are dropped.
    if (!_fatalError) _fatalError = std::move(error);
}

void World::Shutdown() {
    if (_shutDown) return;
    // Set before any handler runs, so a Shutdown call made from an OnDestroy returns at once.
    _shutDown = true;
    _routines->StopAll();
    // Unload in reverse load order, the persistent scene last.
    std::vector<Scene*> scenes = _scenes->LoadedScenes();
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) _scenes->UnloadNow(**it);
    std::vector<SceneObject*> persistent = _scenes->PersistentScene().RootObjects();
    for (SceneObject* o : persistent) DestroyNow(*o);
    // Objects outside any scene (staged leftovers).
    while (!_objects.empty()) {
        // Looked up afresh on each pass, because DestroyNow removes a whole subtree and reorders
        // _objects as it goes.
        SceneObject& o = *_objects.back();
        if (o.GetTransform().Parent()) o.GetTransform().DetachFromParent();
        DestroyNow(o);
    }
    // A second time, because OnDestroy handlers may have started routines since the first. The
    // flush below likewise waits for the handlers, so preferences they write are saved. Systems
    // then go in reverse order of adding, so a later one can still use an earlier one while it is
    // destroyed.
    _routines->StopAll();
    _prefs->FinalFlush();
    _trace.Flush();
    while (!_systems.empty()) _systems.pop_back();
    _locals.clear();
}

// ---- objects ----

SceneObject& World::CreateObject(const std::string& name, Transform* parent, Scene* scene) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, name));
    SceneObject& object = *owned;
    AdoptObject(std::move(owned));
    if (parent) {
        // A child takes its parent's scene; the `scene` argument is ignored here.
        object._scene = parent->GetObject().GetScene();
        object.GetTransform()._parent = parent;
        parent->_children.push_back(&object.GetTransform());
    } else {
        if (!scene) scene = _scenes->ActiveScene();
        if (!scene) scene = &_scenes->CreateEmptyScene("Untitled");
        object._scene = scene;
        scene->AddRoot(&object);
    }
    // Comes last, because the object must have its scene and parent in place before its components
    // wake.
    object.PropagateActive();
    return object;
}

// Establishes the rule that _objects[o._worldSlot] is o, which lets ReleaseObject remove an object
// without searching.
void World::AdoptObject(std::unique_ptr<SceneObject> object) {
    object->_worldSlot = _objects.size();
    _objects.push_back(std::move(object));
}

void World::Destroy(SceneObject& object, float delay) {
    // The wait is a routine with no host, so it doesn't end when some behaviour is disabled. It
    // holds a Ref, so an object destroyed in the meantime is simply skipped. When the delay is
    // over the object joins the normal queue, which is emptied later in that same frame.
    if (delay > 0) {
        _routines->Start(DelayedAction(delay,
                                       [target = Ref<SceneObject>(&object)] {
                                           if (SceneObject* o = target.Get())
                                               o->GetWorld().Destroy(*o);
                                       }),
                         nullptr, "");
        return;
    }
    // The flag keeps an object from being queued twice.
    if (object._destroyRequested) return;
    object._destroyRequested = true;
    _destroyObjects.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (&component == &component.GetObject().GetTransform()) {
        Log::Error("Destroy: a Transform cannot be destroyed; destroy its object instead");
        return;
    }
    if (component._destroyRequested) return;
    component._destroyRequested = true;
    _destroyComponents.emplace_back(&component);
}

void World::DestroyImmediate(SceneObject& object) {
    DestroyNow(object);
}

void World::KeepAcrossLoads(SceneObject& object) {
    if (object.GetTransform().Parent()) {
        Log::Warning("KeepAcrossLoads works on root objects only: " + object.Name());
        return;
    }
    // Must happen before SetSceneRecursive, which overwrites the scene the object has to be
    // removed from.
    if (object._scene) object._scene->RemoveRoot(&object);
    Scene& persistent = _scenes->PersistentScene();
    object.SetSceneRecursive(&persistent);
    persistent.AddRoot(&object);
}

void World::ProcessDestroyQueue() {
    // Components first: their objects may survive. Handlers may queue more; loop until empty.
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
        // The batch is moved to a local, so handlers can append to the member queue without
        // disturbing this loop; the clear guarantees that the moved-from vector is empty. A Ref
        // reads null when its target died earlier, for example a component whose object was
        // already destroyed.
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& ref : components)
            if (Component* c = ref.Get()) DestroyComponentNow(*c);
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.Get()) DestroyNow(*o);
    }
}

void World::OnObjectDeactivated(SceneObject& object) {
    for (const auto& c : object._components)
        if (auto* b = CachedCast<Behaviour>(c.get())) _routines->StopAllHostedBy(*b);
}

namespace {
// Lists a parent before its children, an order DestroyNow relies on when it walks the list
// backwards.
void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* child : o.GetTransform().Children()) CollectSubtree(child->GetObject(), out);
}
}  // namespace

// Works in phases: mark the whole subtree as dying and stop its routines, then call OnDestroy,
// then detach and free. Handlers therefore run while the subtree is still allocated, and with all
// its collected components already marked.
void World::DestroyNow(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<Ref<Component>> awakened;
    for (SceneObject* o : subtree) {
        o->_destroyRequested = true;
        // An index checked against the current size stays valid if the component list grows during
        // the loop.
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            c._dying = true;
            c.RefreshLive();
            if (auto* b = CachedCast<Behaviour>(&c)) _routines->StopAllHostedBy(*b);
            // Components that never woke get no OnDestroy. Refs are stored because one handler may
            // destroy another component in the list.
            if (c._awakened) awakened.emplace_back(&c);
        }
    }
    for (auto& ref : awakened)
        if (Component* c = ref.Get()) c->OnDestroy();
    root.GetTransform().DetachFromParent();
    // Children before parents, so a parent's transform outlives its children.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) ReleaseObject(**it);
}

void World::DestroyComponentNow(Component& component) {
    SceneObject& owner = component.GetObject();
    component._dying = true;
    component.RefreshLive();
    if (auto* b = CachedCast<Behaviour>(&component)) _routines->StopAllHostedBy(*b);
    Ref<Component> ref(&component);
    if (component._awakened) component.OnDestroy();
    // OnDestroy may itself have destroyed this component, perhaps with its owner, so neither may
    // be touched before this check. The position is searched for afterwards because the handler
    // may also have changed the list.
    if (!ref) return;
    auto& list = owner._components;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void World::ReleaseObject(SceneObject& object) {
    // Takes the behaviours out of the update list before their memory goes, so _behaviours keeps
    // no dangling pointer.
    for (const auto& c : object._components)
        if (auto* b = CachedCast<Behaviour>(c.get())) UnregisterLive(*b);
    const size_t slot = object._worldSlot;
    BL_REQUIRE(slot < _objects.size() && _objects[slot].get() == &object,
               "the object list is out of step with object lifetimes");
    // Swap with the last and pop, so removal costs the same at any position. With A, B, C, D in
    // slots 0 to 3, releasing B moves D to slot 1, updates D's number and pops B. _objects is
    // therefore not in creation order.
    if (slot != _objects.size() - 1) {
        std::swap(_objects[slot], _objects.back());
        _objects[slot]->_worldSlot = slot;
    }
    _objects.pop_back();
}

std::vector<Scene*> World::ScenesInOrder() const {
    std::vector<Scene*> scenes = _scenes->LoadedScenes();
    scenes.push_back(&_scenes->PersistentScene());
    return scenes;
}

namespace {
// Depth first over active objects, this one first.
SceneObject* FindActiveByName(SceneObject& o, std::string_view name) {
    // Prunes the whole branch, since nothing below an inactive object is active in the hierarchy.
    if (!o.ActiveInHierarchy()) return nullptr;
    if (o.Name() == name) return &o;
    for (Transform* child : o.GetTransform().Children())
        if (SceneObject* found = FindActiveByName(child->GetObject(), name)) return found;
    return nullptr;
}
}  // namespace

// A plain name is searched at any depth, but a path starts at a root. "Canvas/WinScreen" has its
// slash at 6, so head is "Canvas" and "WinScreen" is looked up below that root. If it isn't found
// there, the search goes on to other roots of the same name.
SceneObject* World::FindObject(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    const std::string_view head = nameOrPath.substr(0, slash);
    for (Scene* scene : ScenesInOrder()) {
        for (SceneObject* root : scene->RootObjects()) {
            if (slash == std::string_view::npos) {
                if (SceneObject* found = FindActiveByName(*root, head)) return found;
                continue;
            }
            if (!root->ActiveInHierarchy() || root->Name() != head) continue;
            Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1));
            if (t && t->GetObject().ActiveInHierarchy()) return &t->GetObject();
        }
    }
    return nullptr;
}

void World::ForEachObject(const std::function<void(SceneObject&)>& visit,
                          bool includeInactive) const {
    // A std::function, so that the lambda can call itself through the captured reference. Skipping
    // an inactive object skips its subtree too.
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!includeInactive && !o.ActiveInHierarchy()) return;
        visit(o);
        for (Transform* child : o.GetTransform().Children()) walk(child->GetObject());
    };
    for (Scene* scene : ScenesInOrder())
        for (SceneObject* root : scene->RootObjects()) walk(*root);
}

// ---- behaviours ----

void World::RegisterLive(Behaviour& b) {
    // A slot of -1 means the behaviour is not in the list. Appending is what gives the call order.
    if (b._updateSlot >= 0) return;
    b._updateSlot = static_cast<int>(_behaviours.size());
    _behaviours.push_back(&b);
}

void World::UnregisterLive(Behaviour& b) {
    if (b._updateSlot < 0) return;
    // Blanked rather than erased: an update loop may be walking the list, and erasing would shift
    // later behaviours under it. CompactBehaviours closes the hole.
    _behaviours[static_cast<size_t>(b._updateSlot)] = nullptr;
    b._updateSlot = -1;
    _behavioursHaveHoles = true;
}

void World::QueueStart(Behaviour& b) {
    if (b._started || b._startQueued) return;
    b._startQueued = true;
    _pendingStart.emplace_back(&b);
}

// Closes holes without changing the order: [A, null, C] becomes [A, C], with C's slot going from 2
// to 1. Must not run inside an update loop, whose indexes it would invalidate.
void World::CompactBehaviours() {
    if (!_behavioursHaveHoles) return;
    size_t out = 0;
    for (Behaviour* b : _behaviours) {
        if (!b) continue;
        b->_updateSlot = static_cast<int>(out);
        _behaviours[out++] = b;
    }
    _behaviours.resize(out);
    _behavioursHaveHoles = false;
}

void World::RunPendingStarts() {
    // Size and element are read anew each time, because a Start may queue more behaviours; those
    // start in this same pass.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Behaviour* b = _pendingStart[i].Get();
        if (!b) continue;
        // Cleared even when the behaviour is skipped as inactive, otherwise QueueStart would
        // refuse it when it is enabled again.
        b->_startQueued = false;
        if (b->_started || !b->IsActiveAndEnabled()) continue;  // started later, when enabled again
        // Set before the call, so nothing done inside Start can queue it a second time.
        b->_started = true;
        RegisterLive(*b);
        b->Start();
    }
    _pendingStart.clear();
}

void World::RunFixedSteps() {
    const float fixedDt = _time._fixedDeltaTime;
    _time._fixedAccumulator += _time._scaledDeltaExact;
    int steps = 0;
    // A scaled frame of 0.05 s with 0.02 s steps runs two and carries 0.01 s over. A frame of 0.5
    // s runs eight, and the ninth pass drops the rest, so fixed time advances by just 0.16 s.
    while (_time._fixedAccumulator + kStepEpsilon >= fixedDt) {
        _time._fixedAccumulator -= fixedDt;
        if (++steps > kMaxFixedStepsPerFrame) {
            _time._fixedAccumulator = 0;  // falling behind: drop the backlog
            break;
        }
        RunPendingStarts();
        _time._inFixedStep = true;
        // The count is taken before the loop, so behaviours registered by a FixedUpdate wait for
        // the next round. Existing indexes stay valid because unregistering leaves a null.
        const size_t count = _behaviours.size();
        for (size_t i = 0; i < count; ++i) {
            Behaviour* b = _behaviours[i];
            if (b) b->FixedUpdate();
        }
        for (auto& s : _systems) s->OnFixedStep(fixedDt);
        // Advanced after the simulation, so FixedUpdate sees the time at which its step begins and
        // OnAfterFixedStep the time at which it ends.
        _time._fixedTime += fixedDt;
        _time._inFixedStep = false;
        for (auto& s : _systems) s->OnAfterFixedStep();
    }
}

void World::RunUpdates() {
    const size_t count = _behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (b) b->Update();
    }
}

void World::RunLateUpdates() {
    // Counted again, so a behaviour registered during Update gets its LateUpdate in the same
    // frame.
    const size_t count = _behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (b) b->LateUpdate();
    }
}

// ---- the frame ----

void World::DispatchInput(const InputEvent& event) {
    // Invoke events call into content directly and are not shown to the systems.
    if (event.type == InputEvent::Type::Invoke) {
        InvokeFromValue(*this, event.invoke);
        return;
    }
    for (auto& s : _systems) s->OnInputEvent(event);
}

void World::RunFrame(double unscaledDt, const std::vector<InputEvent>& input) {
    Time& t = _time;
    _inFrame = true;
    t.BeginFrameScale(unscaledDt);
    const double scaledDt = unscaledDt * t._timeScale;
    t._unscaledDeltaTime = static_cast<float>(unscaledDt);
    t._deltaTime = static_cast<float>(scaledDt);
    t._unscaledTime += unscaledDt;
    t._time += scaledDt;
    // Kept as a double for the fixed-step accumulator, where the rounding of the float delta would
    // add up over many frames.
    t._scaledDeltaExact = scaledDt;

    for (auto& s : _systems) s->OnFrameBegin();
    for (const InputEvent& e : input) DispatchInput(e);
    for (auto& s : _systems) s->OnInputDone();

    RunPendingStarts();
    RunFixedSteps();
    RunPendingStarts();
    RunUpdates();
    _routines->ResumeDue();
    for (auto& s : _systems) s->OnAfterUpdate();
    RunLateUpdates();
    for (auto& s : _systems) s->OnAfterLateUpdate();
    _scenes->ProcessRequests();
    ProcessDestroyQueue();
    // After the destroy queue, so the holes left by this frame's destroyed behaviours are closed
    // before the next frame.
    CompactBehaviours();
    for (auto& s : _systems) s->OnDraw();
    _prefs->FlushIfDirty();
    for (auto& s : _systems) s->OnFrameEnd();
    _trace.Flush();
    ++t._frameCount;
    _inFrame = false;
}

}  // namespace engine
