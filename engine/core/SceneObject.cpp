/*
 * Keeps a scene node's components and its cached active-in-hierarchy flag. Components are woken
 * through WakeComponent, either when attached to an active object or when PropagateActive finds
 * that the flag has turned on. The tree itself lives in the Transforms, so parent and child
 * lookups go through them. While an object is staged, neither path wakes anything.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Contract.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : _world(&world), _name(std::move(name)) {
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform->_owner = this;
    // The Transform is the first component from here on; the destructor relies on that to delete
    // it last.
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Components go first (the Transform last) so a component's destructor may still read it.
    while (_components.size() > 1) _components.pop_back();
    _components.clear();
}

// A layer outside 0 to 31 leaves the old one in place.
void SceneObject::SetLayer(int layer) {
    if (!BL_CHECK(layer >= 0 && layer < 32, "SceneObject::SetLayer: layers are 0 to 31")) return;
    _layer = layer;
}

SceneObject* SceneObject::ParentObject() const {
    Transform* parent = _transform->Parent();
    return parent ? &parent->GetObject() : nullptr;
}

int SceneObject::ChildObjectCount() const {
    return _transform->ChildCount();
}

SceneObject& SceneObject::ChildObject(int index) const {
    return _transform->GetChild(index).GetObject();
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (Transform* child : _transform->Children()) child->GetObject().SetSceneRecursive(scene);
}

bool SceneObject::IsRemoved(const Component* c) {
    return c->_destroyRequested;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._owner = this;
    _components.push_back(std::move(component));
    // On an inactive or staged object the component just waits; PropagateActive wakes it when the
    // object becomes active.
    if (_activeInHierarchy && !_staged) WakeComponent(c);
}

void SceneObject::WakeComponent(Component& c) {
    if (!c._awakened) {
        // Marked before the call, so if Awake leads back here, for instance by switching the
        // object off and on, it is not run a second time.
        c._awakened = true;
        c.Awake();
    }
    c.RefreshLive();
}

Component* SceneObject::AddComponentByName(const std::string& typeName) {
    const TypeInfo* info = ComponentRegistry::Instance().Find(typeName);
    // A registered type without a create function gives nullptr, just like an unknown name.
    if (!info || !info->create) return nullptr;
    auto component = info->create();
    Component* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    PropagateActive();
}

// Brings the cached active-in-hierarchy flag of this subtree up to date, waking or disabling
// components where it changes, depth first from this object (the order scenes load in).
void SceneObject::PropagateActive() {
    if (_staged) return;
    SceneObject* parent = ParentObject();
    const bool parentActive = parent ? parent->_activeInHierarchy : true;
    // Switching on a child of an inactive parent gives false here, as before, so no callbacks run;
    // they come when the parent is switched on.
    const bool now = _activeSelf && parentActive;
    const bool changed = now != _activeInHierarchy;
    _activeInHierarchy = now;
    if (changed) {
        if (now) _awakened = true;
        // Index loop: callbacks may add components.
        for (size_t i = 0; i < _components.size(); ++i) {
            // Refers to the component itself, not to its slot in the vector, so it survives the
            // vector growing during a callback.
            Component& c = *_components[i];
            if (c._destroyRequested) continue;
            if (now) {
                WakeComponent(c);
            } else {
                c.RefreshLive();
            }
        }
        if (!now) _world->OnObjectDeactivated(*this);
    }
    // Children may be re-parented by callbacks: walk a copy.
    const std::vector<Transform*> children = _transform->Children();
    for (Transform* child : children)
        if (child->Parent() == _transform) child->GetObject().PropagateActive();
}

void SceneObject::RemoveComponentImmediate(Component* component) {
    // Ignores null, the Transform, which the object cannot do without, and components of other
    // objects.
    if (!component || component == _transform || &component->GetObject() != this) return;
    _world->DestroyComponentNow(*component);
}

}  // namespace engine
