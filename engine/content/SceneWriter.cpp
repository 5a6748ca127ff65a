/*
 * Builds the scene-format value of live objects in two walks over their trees: the first numbers
 * the objects, the second writes them. One Ids instance carries the numbers between the walks and
 * answers the field writers when they need the id of a referenced object. ToValue does both walks,
 * ToText makes text of the result, and WriteFile stores that text.
 */
#include "engine/content/SceneWriter.h"

#include <fstream>
#include <map>

#include <fmt/core.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/JsonConvert.h"

namespace engine {
namespace {

class Ids final : public RefWriter {
public:
    bool keepExternal = false;
    std::map<const SceneObject*, int> ids;
    // An object being written gives its number. One outside gives a handle id if keepExternal is
    // set, and otherwise null.
    Value IdFor(const SceneObject& object) const override {
        auto it = ids.find(&object);
        if (it != ids.end()) return it->second;
        if (keepExternal) return detail::HandleId(object);
        return nullptr;
    }
};

void AssignIds(const SceneObject& o, Ids& ids) {
    // The right side of an assignment is evaluated first, so size() does not yet count this object
    // and the first gets 0 + 1 = 1. A root with children A and B, where A has a child C, is
    // numbered root 1, A 2, C 3, B 4.
    ids.ids[&o] = static_cast<int>(ids.ids.size()) + 1;
    for (Transform* child : o.GetTransform().Children()) AssignIds(child->GetObject(), ids);
}

Value WriteObject(const SceneObject& o, const Ids& ids) {
    const Transform& t = o.GetTransform();
    const RefWriter& w = ids;
    Value out =
        Value::MakeObject({{"id", ids.IdFor(o)}, {"name", o.Name()}, {"active", o.ActiveSelf()}});
    if (!o.Tag().empty()) out.Set("tag", o.Tag());
    if (o.Layer() != 0) out.Set("layer", o.Layer());
    out.Set("position", FieldCodec<glm::vec3>::Write(t.LocalPosition(), w));
    out.Set("rotation", FieldCodec<glm::quat>::Write(t.LocalRotation(), w));
    out.Set("scale", FieldCodec<glm::vec3>::Write(t.LocalScale(), w));
    Value::Array components;
    const auto& registry = ComponentRegistry::Instance();
    for (const auto& c : o.Components()) {
        // The reader refuses a Transform in "components"; its values are the position, rotation
        // and scale above.
        if (c.get() == &t) continue;
        const TypeInfo* type = registry.FindFor(*c);
        // Types without a create function are skipped too, because the reader would refuse them.
        if (!type || !type->create) {
            Log::Warning(
                fmt::format("'{}': a component of an unregistered type is not written", o.Name()));
            continue;
        }
        Value comp = Value::MakeObject({{"type", type->name}});
        if (!c->Enabled()) comp.Set("enabled", false);
        for (const FieldInfo* f : registry.AllFields(*type)) comp.Set(f->name, f->write(*c, w));
        components.push_back(std::move(comp));
    }
    if (!components.empty()) out.Set("components", Value(std::move(components)));
    Value::Array children;
    for (Transform* child : t.Children()) children.push_back(WriteObject(child->GetObject(), ids));
    if (!children.empty()) out.Set("children", Value(std::move(children)));
    return out;
}

}  // namespace

Value SceneWriter::ToValue(const std::vector<SceneObject*>& roots, bool keepExternal) {
    Ids ids;
    ids.keepExternal = keepExternal;
    // Needs its own loop: an object of the first root may refer to one under the last.
    for (const SceneObject* root : roots) AssignIds(*root, ids);
    Value::Array objects;
    for (const SceneObject* root : roots) objects.push_back(WriteObject(*root, ids));
    return Value::MakeObject({{"objects", Value(std::move(objects))}});
}

// Leaves keepExternal off, because a handle id refers to a live object and not to anything in the
// file.
std::string SceneWriter::ToText(const std::vector<SceneObject*>& roots) {
    return detail::DumpJson(detail::ToJson(ToValue(roots)), 2) + "\n";
}

bool SceneWriter::WriteFile(const Scene& scene, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    out << ToText(scene.RootObjects());
    if (!out.good()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
