/*
 * Turns a SceneDesc into live objects in two passes. Create builds the staged hierarchy
 * recursively, records file ids in a Scope and queues the field values of each component;
 * ApplyFields then checks the whole queue before it writes any field. On an error Build destroys
 * the roots and returns it, otherwise it attaches the roots and wakes them. Queue entries point
 * into the SceneDesc and the scopes, so both must stay alive and unmoved until ApplyFields is
 * done.
 */
#include "engine/content/SceneBuilder.h"

#include <map>

#include <fmt/core.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/detail/ObjectStaging.h"

namespace engine {
namespace {

// Ids of one file: a scene, or a template copied into it (templates have ids of their own).
class Scope final : public RefResolver {
public:
    // Keyed by the id's JSON text, which keeps the integer 12 and the string "12" apart.
    std::map<std::string, SceneObject*> objects;

    SceneObject* ObjectFor(const Value& id) const override {
        if (detail::IsHandleId(id)) return detail::ObjectForHandleId(id);
        auto it = objects.find(id.ToJson());
        return it == objects.end() ? nullptr : it->second;
    }
    Component* ComponentFor(const Value& id, const std::string& typeName) const override {
        SceneObject* o = ObjectFor(id);
        return o ? detail::ComponentNamed(*o, typeName) : nullptr;
    }
    bool Knows(const Value& id) const override { return ObjectFor(id) != nullptr; }
};

struct PendingFields {
    Component* component;
    const ComponentDesc* desc;
    // The scope the values' ids belong to: the template's for its own fields, the instance's for
    // overrides.
    const Scope* scope;
};

}  // namespace

class SceneBuilderImpl {
public:
    explicit SceneBuilderImpl(World& world) : _world(world) {}

    SceneObject& Create(const ObjectDesc& desc, Transform* parent, Scope& scope) {
        SceneObject* object;
        if (desc.templateDesc) {
            // The template's own ids live in a scope of their own.
            _scopes.push_back(std::make_unique<Scope>());
            // Only the template's first object is built, and front() requires that there is one.
            object = &Create(desc.templateDesc->objects.front(), parent, *_scopes.back());
            // Overwrites the header the template's root just received. All header values are
            // copied without a look at desc.overrides, so desc must already hold the template's
            // value for whatever the instance leaves out.
            ApplyHeader(desc, *object);
            ApplyOverrides(desc, *object, scope);
        } else {
            object = &NewObject(desc.name, parent);
            ApplyHeader(desc, *object);
            for (const auto& c : desc.components) {
                std::unique_ptr<Component> component = c.type->create();
                component->_enabled = c.enabled;
                // Taken before the move, because the queue still needs the component once the
                // object owns it.
                Component* raw = component.get();
                object->AttachComponent(std::move(component));
                _pending.push_back({raw, &c, &scope});
            }
            for (const auto& child : desc.children) Create(child, &object->GetTransform(), scope);
        }
        // Goes into the caller's scope, so the file can refer to a template instance by the
        // instance's id, while an id 1 inside the template does not clash with an id 1 in the
        // file.
        if (!desc.id.IsNull()) scope.objects[desc.id.ToJson()] = object;
        return *object;
    }

    std::optional<ContentError> ApplyFields(const std::string& file) {
        // Checking is a loop of its own so that a bad reference in the last component is found
        // before the first component has been changed. It can run only after all objects are
        // created, since a field may refer to an object that comes later in the file.
        for (const auto& p : _pending)
            for (const auto& f : p.desc->fields) {
                std::string e = f.field->checkTargets(f.value, *p.scope);
                if (!e.empty()) return ContentError{file, f.jsonPath, e};
            }
        // Queue order decides which value stays: if a template sets attackRate to 1.0 and the
        // instance to 1.2, the template's entry was queued first and 1.2 remains.
        for (const auto& p : _pending)
            for (const auto& f : p.desc->fields) f.field->read(*p.component, f.value, *p.scope);
        return std::nullopt;
    }

    void Discard(const std::vector<SceneObject*>& roots) {
        for (SceneObject* root : roots) _world.DestroyNow(*root);
    }

    static void Wake(const std::vector<SceneObject*>& roots) {
        // Waking a root can run component code that destroys another root. The handles are taken
        // beforehand, so such a root reads as null and is skipped.
        std::vector<Ref<SceneObject>> handles(roots.begin(), roots.end());
        for (auto& h : handles)
            if (SceneObject* root = h.Get()) root->PropagateActive();
    }

private:
    // The instance's component fields, read after the template's own (and so winning); the
    // reader checked that every target exists.
    void ApplyOverrides(const ObjectDesc& desc, SceneObject& root, Scope& scope) {
        for (const auto& o : desc.componentOverrides) {
            SceneObject* target = &root;
            if (!o.child.empty()) {
                Transform* t = root.GetTransform().Find(o.child);
                if (!t) continue;
                target = &t->GetObject();
            }
            Component* component = detail::ComponentNamed(*target, o.component.type->name);
            if (!component) continue;
            // Without "enabled" in the entry, the component keeps the flag the template gave it.
            if (o.enabled) component->_enabled = *o.enabled;
            _pending.push_back({component, &o.component, &scope});
        }
    }

    SceneObject& NewObject(const std::string& name, Transform* parent) {
        return ObjectStaging::NewObject(_world, name, parent);
    }

    static void ApplyHeader(const ObjectDesc& d, SceneObject& o) {
        o._name = d.name;
        o._activeSelf = d.active;
        o._tag = d.tag;
        o._layer = d.layer;
        Transform& t = o.GetTransform();
        t.SetLocalPosition(d.position);
        t.SetLocalRotation(d.rotation);
        t.SetLocalScale(d.scale);
    }

    World& _world;
    std::vector<std::unique_ptr<Scope>> _scopes;
    std::vector<PendingFields> _pending;
};

std::optional<ContentError> SceneBuilder::Build(World& world, const SceneDesc& desc, Scene* scene,
                                                Transform* parent,
                                                std::vector<SceneObject*>* rootsOut) {
    SceneBuilderImpl impl(world);
    Scope fileScope;
    std::vector<SceneObject*> roots;
    // Roots are created without a parent even when one was passed in; they join it only after the
    // fields have been applied.
    for (const auto& o : desc.objects) roots.push_back(&impl.Create(o, nullptr, fileScope));
    if (auto error = impl.ApplyFields(desc.file)) {
        impl.Discard(roots);
        return error;
    }
    // Every root is attached before the first is woken, so code that runs on waking finds the
    // other roots in place.
    for (SceneObject* root : roots) ObjectStaging::Attach(*root, parent, scene);
    // Written only on success; after an error the caller's list is as it was.
    if (rootsOut) *rootsOut = roots;
    impl.Wake(roots);
    return std::nullopt;
}

}  // namespace engine
