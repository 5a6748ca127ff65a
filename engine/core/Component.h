#pragma once
// Component: a piece of behaviour or data attached to one SceneObject.
//
// Lifecycle contract (the World calls these; never call them yourself):
//  - Awake()      once, when the owning object is first active in the hierarchy (at creation,
//                 at scene load or at instantiate when active; otherwise at first activation).
//                 Called whether or not the component is enabled. Fields from the scene file
//                 are set and references resolved; other objects of the same load may not be
//                 awake yet.
//  - OnEnable()   each time the component becomes enabled and its object active in the hierarchy.
//  - OnDisable()  each time that stops being so, and before OnDestroy.
//  - OnDestroy()  once, when the component or its object is destroyed (only if it was awake).
// Behaviours add Start/Update/FixedUpdate/LateUpdate and contact callbacks (see Behaviour.h).

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Transform;
class World;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& GetObject() const { return *_owner; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    // Transform is always enabled; other components may be switched.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy (and not being destroyed).
    bool IsActiveAndEnabled() const { return _isLive; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // The registered type name (as written in scene files), or "" for an unregistered type.
    std::string TypeName() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class SceneBuilderImpl;
    friend class ObjectCopier;
    friend class World;

    // Becomes live (enabled and active) or stops being so; calls OnEnable/OnDisable.
    void RefreshLive();
    virtual bool CanDisable() const { return true; }
    virtual void OnLiveChanged(bool live);

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _isLive = false;
    bool _awakened = false;
    bool _destroyRequested = false;
    bool _dying = false;  // being destroyed now: never live again
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _owner->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _owner->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
