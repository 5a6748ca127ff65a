#include "engine/content/ObjectCopier.h"

#include <algorithm>
#include <functional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <fmt/core.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/detail/ObjectStaging.h"

namespace engine {
namespace {

// What copying a component needs of its type: the registered type and all its fields.
struct TypePlan {
    const TypeInfo* type = nullptr;  // nullptr: not registered
    std::vector<const FieldInfo*> fields;
};

// Looked up once per type (and thread): every type is registered before main runs, so a plan
// never changes. Plans are keyed by the type_info object; a type known by two of them only has
// two plans.
const TypePlan& PlanFor(const Component& component) {
    thread_local std::unordered_map<const std::type_info*, TypePlan> plans;
    auto [it, added] = plans.try_emplace(&typeid(component));
    if (added) {
        const ComponentRegistry& registry = ComponentRegistry::Instance();
        it->second.type = registry.FindFor(component);
        if (it->second.type) it->second.fields = registry.AllFields(*it->second.type);
    }
    return it->second;
}

}  // namespace

// The originals of a copy with their copies, in the order they were created.
class ObjectCopier::Tree final : public CopyMap, RefWriter, RefResolver {
public:
    explicit Tree(std::span<const Component* const> leftOut) : _leftOut(leftOut) {}
    bool IsLeftOut(const Component& component) const {
        return std::find(_leftOut.begin(), _leftOut.end(), &component) != _leftOut.end();
    }

    void AddObject(const SceneObject& original, SceneObject& copy) {
        _objects.push_back({&original, &copy});
        _byOriginal.push_back({&original, &copy});
        _byOriginal.push_back({&original.GetTransform(), &copy.GetTransform()});
    }
    void AddComponent(const Component& original, Component& copy, const TypePlan& plan) {
        _components.push_back({&original, &copy, &plan});
        _byOriginal.push_back({&original, &copy});
    }
    void LeaveOut(const Component& original) { _byOriginal.push_back({&original, nullptr}); }

    // Every registered field of every copied component, in creation order (as a file is read).
    void CopyFields() {
        std::sort(_byOriginal.begin(), _byOriginal.end(), [](const Pair& a, const Pair& b) {
            return std::less<const Object*>()(a.original, b.original);
        });
        for (const CopiedComponent& c : _components)
            for (const FieldInfo* field : c.plan->fields) field->copy(*c.copy, *c.original, *this);
    }

    Object* CopyOf(Object& original) const override {
        const auto it = std::lower_bound(_byOriginal.begin(), _byOriginal.end(), &original,
                                         [](const Pair& pair, const Object* key) {
                                             return std::less<const Object*>()(pair.original, key);
                                         });
        if (it != _byOriginal.end() && it->original == &original) return it->copy;
        return &original;
    }
    const RefWriter& Writer() const override { return *this; }
    const RefResolver& Resolver() const override { return *this; }

private:
    struct Pair {
        const Object* original;
        Object* copy;
    };
    struct CopiedObject {
        const SceneObject* original;
        SceneObject* copy;
    };
    struct CopiedComponent {
        const Component* original;
        Component* copy;
        const TypePlan* plan;
    };

    // Objects of the tree are named by their place in it, others by handle.
    Value IdFor(const SceneObject& object) const override {
        for (size_t i = 0; i < _objects.size(); ++i)
            if (_objects[i].original == &object) return static_cast<int64_t>(i + 1);
        return detail::HandleId(object);
    }
    SceneObject* ObjectFor(const Value& id) const override {
        if (detail::IsHandleId(id)) return detail::ObjectForHandleId(id);
        if (!id.IsInt() || id.AsInt() < 1 || static_cast<size_t>(id.AsInt()) > _objects.size())
            return nullptr;
        return _objects[static_cast<size_t>(id.AsInt() - 1)].copy;
    }
    Component* ComponentFor(const Value& id, const std::string& typeName) const override {
        SceneObject* object = ObjectFor(id);
        return object ? detail::ComponentNamed(*object, typeName) : nullptr;
    }
    bool Knows(const Value& id) const override { return ObjectFor(id) != nullptr; }

    std::vector<CopiedObject> _objects;
    std::vector<CopiedComponent> _components;
    std::vector<Pair> _byOriginal;  // sorted by original once the tree is complete
    std::span<const Component* const> _leftOut;
};

SceneObject* ObjectCopier::Copy(const SceneObject& original, Transform* parent, Scene* scene,
                                const Pose* rootPose, std::span<const Component* const> leftOut) {
    Tree tree(leftOut);
    SceneObject& root = CopyObject(original, nullptr, tree);
    if (rootPose) {
        root.GetTransform().SetLocalPosition(rootPose->position);
        root.GetTransform().SetLocalRotation(rootPose->rotation);
    }
    tree.CopyFields();
    ObjectStaging::Attach(root, parent, scene);
    const Ref<SceneObject> handle(&root);
    root.PropagateActive();
    return handle.Get();
}

// Depth first, the object before its components and its components before its children: the
// order a scene file lists them in.
SceneObject& ObjectCopier::CopyObject(const SceneObject& original, Transform* parent, Tree& tree) {
    SceneObject& copy = NewStagedObject(original, parent);
    tree.AddObject(original, copy);
    CopyComponents(original, copy, tree);
    for (const Transform* child : original.GetTransform().Children())
        CopyObject(child->GetObject(), &copy.GetTransform(), tree);
    return copy;
}

void ObjectCopier::CopyComponents(const SceneObject& original, SceneObject& copy, Tree& tree) {
    for (const auto& component : original.Components()) {
        if (component.get() == &original.GetTransform()) continue;
        if (tree.IsLeftOut(*component)) {
            tree.LeaveOut(*component);
            continue;
        }
        const TypePlan& plan = PlanFor(*component);
        if (!plan.type || !plan.type->create) {
            Log::Warning(fmt::format("'{}': a component of an unregistered type is not copied",
                                     original.Name()));
            tree.LeaveOut(*component);
            continue;
        }
        tree.AddComponent(*component, AttachCopy(copy, *component, *plan.type), plan);
    }
}

SceneObject& ObjectCopier::NewStagedObject(const SceneObject& original, Transform* parent) {
    World& world = original.GetWorld();
    SceneObject& copy = ObjectStaging::NewObject(world, original.Name(), parent);
    copy._activeSelf = original._activeSelf;
    copy._tag = original._tag;
    copy._layer = original._layer;
    const Transform& from = original.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(Transform::EulerToQuat(Transform::QuatToEuler(from.LocalRotation())));
    to.SetLocalScale(from.LocalScale());
    return copy;
}

// Attached to the staged copy, so it is not woken yet.
Component& ObjectCopier::AttachCopy(SceneObject& copy, const Component& original,
                                    const TypeInfo& type) {
    std::unique_ptr<Component> component = type.create();
    component->_enabled = original._enabled;
    Component& attached = *component;
    copy.AttachComponent(std::move(component));
    return attached;
}

}  // namespace engine
