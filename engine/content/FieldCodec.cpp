/*
 * Implements the colour and reference parts of the field codecs. A reference is checked for shape
 * first, then split into id, node path and component name, and finally resolved to a live object
 * or component. The splitting and reading functions rely on that earlier shape check and do not
 * repeat it. Handle ids are strings that carry a handle's index and generation, and
 * HandleRefResolver resolves references through them alone.
 */
#include "engine/content/FieldCodec.h"

#include <cstdio>
#include <cstdlib>

#include "engine/content/ComponentRegistry.h"

namespace engine {
namespace {

// Leaves out untouched on failure. "#FF8000" gives red 1, green 128 / 255 (about 0.5), blue 0 and
// alpha 1, as six digits carry no alpha.
bool ParseHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // The digits are tested first because strtol alone would also accept a sign or leading space
    // and would stop quietly at a bad character.
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    auto byte = [&](size_t at) {
        return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
    return true;
}

}  // namespace

std::string CheckColorValue(const Value& v) {
    Color c;
    if (v.IsString() && ParseHexColor(v.AsString(), c)) return "";
    if (detail::NumberArray(v, 3) || detail::NumberArray(v, 4)) return "";
    return "a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\"";
}

// The value must have passed CheckColorValue: array elements are indexed without a size test.
Color ReadColorValue(const Value& v) {
    Color c;
    if (v.IsString()) {
        ParseHexColor(v.AsString(), c);
        return c;
    }
    const auto& a = v.AsArray();
    c.r = static_cast<float>(a[0].AsDouble());
    c.g = static_cast<float>(a[1].AsDouble());
    c.b = static_cast<float>(a[2].AsDouble());
    c.a = a.size() == 4 ? static_cast<float>(a[3].AsDouble()) : 1.0f;
    return c;
}

namespace detail {

namespace {

// Null when the id is not a handle id or when either number is missing, as in "#handle:5".
Object* TargetForHandleId(const Value& id) {
    if (!IsHandleId(id)) return nullptr;
    unsigned index = 0, generation = 0;
    if (std::sscanf(id.AsString().c_str(), "#handle:%u:%u", &index, &generation) != 2)
        return nullptr;
    return LookupHandle(index, generation);
}

}  // namespace

// Index 12 with generation 3 becomes "#handle:12:3". TargetForHandleId parses this same format, so
// the two must change together.
std::string HandleId(const Object& target) {
    return "#handle:" + std::to_string(target.HandleIndex()) + ":" +
           std::to_string(target.HandleGeneration());
}

bool IsHandleId(const Value& id) {
    return id.IsString() && id.AsString().rfind("#handle:", 0) == 0;
}

// A component's handle leads to the object that owns it. A null target fails both casts and gives
// null.
SceneObject* ObjectForHandleId(const Value& id) {
    Object* target = TargetForHandleId(id);
    if (auto* object = dynamic_cast<SceneObject*>(target)) return object;
    if (auto* component = dynamic_cast<Component*>(target)) return &component->GetObject();
    return nullptr;
}

Component* ComponentForHandleId(const Value& id) {
    return dynamic_cast<Component*>(TargetForHandleId(id));
}

std::string CheckRefShape(const Value& v) {
    if (v.IsNull() || v.IsInt() || v.IsString()) return "";
    if (v.IsObject()) {
        const Value* id = v.Find("object");
        const Value* comp = v.Find("component");
        const Value* node = v.Find("node");
        // A misspelt key makes the reference invalid instead of being ignored.
        bool knownKeys = true;
        for (const auto& [key, value] : v.AsObject())
            if (key != "object" && key != "component" && key != "node") knownKeys = false;
        if (knownKeys && id && (id->IsInt() || id->IsString()) && (!comp || comp->IsString()) &&
            (!node || (node->IsString() && !node->AsString().empty())))
            return "";
    }
    return "a reference: an object id, {\"object\": id, \"node\": \"Path/To/Node\", "
           "\"component\": \"Type\"} (node and component optional) or null";
}

// An object value must have an "object" key, which CheckRefShape ensures, because the result of
// Find is dereferenced directly. The returned reference points into v.
const Value& RefId(const Value& v) {
    return v.IsObject() ? *v.Find("object") : v;
}

std::string RefComponentName(const Value& v) {
    if (!v.IsObject()) return "";
    const Value* comp = v.Find("component");
    return comp ? comp->AsString() : "";
}

std::string RefNodePath(const Value& v) {
    if (!v.IsObject()) return "";
    const Value* node = v.Find("node");
    return node ? node->AsString() : "";
}

SceneObject* RefObject(const Value& v, const RefResolver& r) {
    SceneObject* o = r.ObjectFor(RefId(v));
    const std::string node = RefNodePath(v);
    // Without a node path the object itself is the result; a path that finds nothing gives null,
    // not the root object.
    if (!o || node.empty()) return o;
    Transform* t = o->GetTransform().Find(node);
    return t ? &t->GetObject() : nullptr;
}

// Returns the first match in the object's component order. A component of a derived type matches
// too, through IsA, while unregistered types are passed over.
Component* ComponentNamed(const SceneObject& object, const std::string& typeName) {
    if (typeName.empty()) return nullptr;
    const auto& registry = ComponentRegistry::Instance();
    for (const auto& c : object.Components()) {
        const TypeInfo* t = registry.FindFor(*c);
        if (t && registry.IsA(*t, typeName)) return c.get();
    }
    return nullptr;
}

}  // namespace detail

SceneObject* HandleRefResolver::ObjectFor(const Value& id) const {
    return detail::ObjectForHandleId(id);
}

Component* HandleRefResolver::ComponentFor(const Value& id, const std::string& typeName) const {
    // A handle to a component already names the exact target, so typeName matters only when the
    // handle is to an object.
    if (Component* c = detail::ComponentForHandleId(id)) return c;
    SceneObject* o = ObjectFor(id);
    return o ? detail::ComponentNamed(*o, typeName) : nullptr;
}

}  // namespace engine
