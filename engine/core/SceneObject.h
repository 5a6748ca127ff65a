#pragma once
// SceneObject: a named node of a scene with an active flag, a Transform and components.
//
// Ownership: the World owns every object; a scene lists its root objects. Create objects with
// World::CreateObject (or engine::CreateObject), copy templates with engine::Instantiate and
// remove them with engine::Destroy, which takes effect at the end of the frame.
// An object is active in the hierarchy when it and every ancestor are active.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/CachedCast.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Transform;
class Scene;
class World;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // Physics layer, 0 to 31.
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Switching may call Awake/OnEnable or OnDisable on this object's subtree at once;
    // deactivation ends the routines hosted by its behaviours.
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    Scene* GetScene() const { return _scene; }
    World& GetWorld() const { return *_world; }
    // True once Destroy was called on it or an ancestor (it is still alive until the frame ends).
    bool IsDestroyRequested() const { return _destroyRequested; }

    // Creates a component; it is woken at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    // Adds a component of a registered type by name; nullptr for an unknown name.
    Component* AddComponentByName(const std::string& typeName);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = CachedCast<T>(c.get()); t && !IsRemoved(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = CachedCast<T>(c.get()); t && !IsRemoved(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then ancestors, nearest first.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    // Depth-first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same, appended to `out`.
    template <class T>
    void AppendComponentsInChildren(bool includeInactive, std::vector<T*>& out) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Removes a component at once (OnDisable, OnDestroy, then deletion). The Transform stays.
    void RemoveComponentImmediate(Component* component);

private:
    friend class World;
    friend class SceneBuilderImpl;
    friend class ObjectCopier;
    friend class ObjectStaging;
    friend class Transform;
    friend class Component;

    SceneObject(World& world, std::string name);
    void AttachComponent(std::unique_ptr<Component> component);
    static bool IsRemoved(const Component* c);
    void PropagateActive();
    SceneObject* ParentObject() const;
    int ChildObjectCount() const;
    SceneObject& ChildObject(int index) const;
    void SetSceneRecursive(Scene* scene);
    void WakeComponent(Component& c);

    World* _world;
    Scene* _scene = nullptr;
    std::string _name;
    std::string _tag;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _awakened = false;
    bool _destroyRequested = false;
    bool _staged = false;  // created by a scene load that has not finished yet
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    size_t _worldSlot = 0;
};

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o; o = o->ParentObject()) {
        if (!includeInactive && !o->ActiveInHierarchy()) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < ChildObjectCount(); ++i)
        if (T* t = ChildObject(i).GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    AppendComponentsInChildren(includeInactive, out);
    return out;
}

template <class T>
void SceneObject::AppendComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (const auto& c : _components)
        if (auto* t = CachedCast<T>(c.get()); t && !IsRemoved(c.get())) out.push_back(t);
    for (int i = 0; i < ChildObjectCount(); ++i)
        ChildObject(i).AppendComponentsInChildren(includeInactive, out);
}

}  // namespace engine

#include "engine/core/Transform.h"
