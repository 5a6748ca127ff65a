#pragma once
// FieldCodec<T>: how a field type is read from and written to a scene-file Value.
//
//  Check(value)        -> "" when the value fits, else what was expected ("a 3-vector [x, y, z]")
//  Read(value, refs)   -> sets the field (only called after Check passed)
//  Write(field, refs)  -> the Value written to a scene file
//
// Supported: bool, int, float, double, std::string, glm::vec2/vec3/vec4, glm::quat (Euler
// degrees), Color, enums with EnumNames<E>, std::vector<T>, Ref<T> (T a scene object, a
// component type or an interface), and PersistentEvent (see PersistentEvent.h).
// References are written as the file-local id of an object (`12`), or as
// {"object": 12, "component": "Type"} to name one component of several; null is an empty Ref.
// {"object": 12, "node": "Torso/Arm.R"} names a descendant of object 12 by its path of names
// (the nodes of a model on object 12, or any child written under it), optionally with
// "component" too.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"

namespace engine {

class Component;

// Resolves file-local ids while a scene or template is read, and gives ids while one is written.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // The object for a file id, nullptr when unknown.
    virtual SceneObject* ObjectFor(const Value& id) const = 0;
    // The component named by type on that object ("" = the first that casts), nullptr if none.
    virtual Component* ComponentFor(const Value& id, const std::string& typeName) const = 0;
    // Whether the id names an object of the file (validation before anything is created).
    virtual bool Knows(const Value& id) const = 0;
    // Whether the object with that id has a descendant at `path` ("A/B").
    virtual bool KnowsNode(const Value& id, const std::string& path) const {
        const SceneObject* o = ObjectFor(id);
        return o && o->GetTransform().Find(path);
    }
};

class RefWriter {
public:
    virtual ~RefWriter() = default;
    // The file id for an object; null when it is outside what is written.
    virtual Value IdFor(const SceneObject& object) const = 0;
};

// A resolver that knows no ids: for values that hold no references (operation arguments,
// plain fields read outside a file).
class NoRefResolver final : public RefResolver {
public:
    SceneObject* ObjectFor(const Value&) const override { return nullptr; }
    Component* ComponentFor(const Value&, const std::string&) const override { return nullptr; }
    bool Knows(const Value&) const override { return false; }
};

// A writer that gives no ids: for values written outside a file.
class NoIdWriter final : public RefWriter {
public:
    Value IdFor(const SceneObject&) const override { return nullptr; }
};

// Copies of live objects name objects outside the copy by handle: "#handle:INDEX:GENERATION".
// Event arguments name objects and components the same way (a component's own handle).
namespace detail {
std::string HandleId(const Object& target);
bool IsHandleId(const Value& id);
// The live object a handle id names (a component's object for a component's handle), nullptr
// when it is gone or the id is no handle id.
SceneObject* ObjectForHandleId(const Value& id);
// The live component a handle id names, nullptr when it is gone or names no component.
Component* ComponentForHandleId(const Value& id);
}  // namespace detail

// A resolver for values that name live targets by handle id only (operation arguments raised
// by an event): a dead or unknown handle resolves to nothing, so the Ref reads empty.
class HandleRefResolver final : public RefResolver {
public:
    SceneObject* ObjectFor(const Value& id) const override;
    Component* ComponentFor(const Value& id, const std::string& typeName) const override;
    bool Knows(const Value& id) const override { return ObjectFor(id) != nullptr; }
};

// Enum names, specialised by the type that declares the enum:
//   template <> struct engine::EnumNames<MyEnum> { static constexpr const char* names[] = {"A",
//   "B"}; };
// Values are written by name; reading accepts a name or its index.
template <class E>
struct EnumNames;

template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
// Finite also as a float: fields and vectors keep floats, and a number beyond their range
// would become infinite (and be written back as null).
inline bool FiniteNumber(const Value& v) {
    return v.IsNumber() && std::isfinite(static_cast<float>(v.AsDouble()));
}
inline bool NumberArray(const Value& v, size_t n) {
    if (!v.IsArray() || v.AsArray().size() != n) return false;
    for (const auto& x : v.AsArray())
        if (!FiniteNumber(x)) return false;
    return true;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static std::string Check(const Value& v) { return v.IsBool() ? "" : "true or false"; }
    static void Read(bool& f, const Value& v, const RefResolver&) { f = v.AsBool(); }
    static Value Write(const bool& f, const RefWriter&) { return f; }
};

template <>
struct FieldCodec<int> {
    static std::string Check(const Value& v) {
        if (!v.IsNumber() || v.AsDouble() != std::floor(v.AsDouble())) return "an integer";
        const double d = v.AsDouble();
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return "a 32-bit integer";
        return "";
    }
    static void Read(int& f, const Value& v, const RefResolver&) {
        f = static_cast<int>(v.AsInt());
    }
    static Value Write(const int& f, const RefWriter&) { return f; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static std::string Check(const Value& v) {
        return detail::FiniteNumber(v) ? "" : "a finite number";
    }
    static void Read(F& f, const Value& v, const RefResolver&) { f = static_cast<F>(v.AsDouble()); }
    static Value Write(const F& f, const RefWriter&) { return static_cast<double>(f); }
};

template <>
struct FieldCodec<std::string> {
    static std::string Check(const Value& v) { return v.IsString() ? "" : "a string"; }
    static void Read(std::string& f, const Value& v, const RefResolver&) { f = v.AsString(); }
    static Value Write(const std::string& f, const RefWriter&) { return f; }
};

template <int N>
struct VectorCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string Check(const Value& v) {
        static const char* names[] = {"", "", "a 2-vector [x, y]", "a 3-vector [x, y, z]",
                                      "a 4-vector [x, y, z, w]"};
        return detail::NumberArray(v, N) ? "" : names[N];
    }
    static void Read(V& f, const Value& v, const RefResolver&) {
        for (int i = 0; i < N; ++i)
            f[i] = static_cast<float>(v.AsArray()[static_cast<size_t>(i)].AsDouble());
    }
    static Value Write(const V& f, const RefWriter&) {
        Value::Array a;
        for (int i = 0; i < N; ++i) a.emplace_back(static_cast<double>(f[i]));
        return Value(std::move(a));
    }
};
template <>
struct FieldCodec<glm::vec2> : VectorCodec<2> {};
template <>
struct FieldCodec<glm::vec3> : VectorCodec<3> {};
template <>
struct FieldCodec<glm::vec4> : VectorCodec<4> {};

template <>
struct FieldCodec<glm::quat> {
    static std::string Check(const Value& v) {
        return detail::NumberArray(v, 3) ? "" : "Euler angles in degrees [x, y, z]";
    }
    static void Read(glm::quat& f, const Value& v, const RefResolver& r) {
        glm::vec3 e;
        FieldCodec<glm::vec3>::Read(e, v, r);
        f = Transform::EulerToQuat(e);
    }
    static Value Write(const glm::quat& f, const RefWriter& w) {
        return FieldCodec<glm::vec3>::Write(Transform::QuatToEuler(f), w);
    }
};

std::string CheckColorValue(const Value& v);
Color ReadColorValue(const Value& v);

template <>
struct FieldCodec<Color> {
    static std::string Check(const Value& v) { return CheckColorValue(v); }
    static void Read(Color& f, const Value& v, const RefResolver&) { f = ReadColorValue(v); }
    static Value Write(const Color& f, const RefWriter&) {
        return Value::MakeArray({double{f.r}, double{f.g}, double{f.b}, double{f.a}});
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr size_t Count() { return std::size(EnumNames<E>::names); }
    static std::string Check(const Value& v) {
        if (v.IsString())
            for (size_t i = 0; i < Count(); ++i)
                if (v.AsString() == EnumNames<E>::names[i]) return "";
        if (v.IsInt() && v.AsInt() >= 0 && static_cast<size_t>(v.AsInt()) < Count()) return "";
        std::string expected = "one of";
        for (size_t i = 0; i < Count(); ++i)
            expected += std::string(i ? ", \"" : " \"") + EnumNames<E>::names[i] + "\"";
        return expected;
    }
    static void Read(E& f, const Value& v, const RefResolver&) {
        if (v.IsInt()) {
            f = static_cast<E>(v.AsInt());
            return;
        }
        for (size_t i = 0; i < Count(); ++i)
            if (v.AsString() == EnumNames<E>::names[i]) f = static_cast<E>(i);
    }
    static Value Write(const E& f, const RefWriter&) {
        const auto i = static_cast<size_t>(f);
        return i < Count() ? Value(EnumNames<E>::names[i]) : Value(static_cast<int64_t>(i));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Check(const Value& v) {
        if (!v.IsArray()) return "an array";
        for (size_t i = 0; i < v.AsArray().size(); ++i) {
            std::string e = FieldCodec<T>::Check(v.AsArray()[i]);
            if (!e.empty()) return "an array whose item " + std::to_string(i) + " is " + e;
        }
        return "";
    }
    static std::string CheckRefs(const Value& v, const RefResolver& r) {
        if constexpr (requires { FieldCodec<T>::CheckRefs(v, r); }) {
            for (size_t i = 0; i < v.AsArray().size(); ++i) {
                std::string e = FieldCodec<T>::CheckRefs(v.AsArray()[i], r);
                if (!e.empty()) return "item " + std::to_string(i) + ": " + e;
            }
        }
        return "";
    }
    static void Read(std::vector<T>& f, const Value& v, const RefResolver& r) {
        f.clear();
        f.resize(v.AsArray().size());
        for (size_t i = 0; i < f.size(); ++i) FieldCodec<T>::Read(f[i], v.AsArray()[i], r);
    }
    static Value Write(const std::vector<T>& f, const RefWriter& w) {
        Value::Array a;
        a.reserve(f.size());
        for (const auto& item : f) a.push_back(FieldCodec<T>::Write(item, w));
        return Value(std::move(a));
    }
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

std::string CheckRefShape(const Value& v);
const Value& RefId(const Value& v);
std::string RefComponentName(const Value& v);
// The "node" path of a reference, "" when it names the object itself.
std::string RefNodePath(const Value& v);
// The object a reference names: the object of its id, or the node below it.
SceneObject* RefObject(const Value& v, const RefResolver& r);
// The first component on `object` whose registered type is or derives from `typeName`.
Component* ComponentNamed(const SceneObject& object, const std::string& typeName);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string Check(const Value& v) { return detail::CheckRefShape(v); }
    static std::string CheckRefs(const Value& v, const RefResolver& r) {
        if (v.IsNull()) return "";
        if (!r.Knows(detail::RefId(v)))
            return "a reference to an object of this file (no object has id " +
                   detail::RefId(v).ToJson() + ")";
        const std::string node = detail::RefNodePath(v);
        if (!node.empty() && !r.KnowsNode(detail::RefId(v), node))
            return "a node below object " + detail::RefId(v).ToJson() + " (it has no node \"" +
                   node + "\")";
        return "";
    }
    // After the objects exist: whether the target has the right component.
    static std::string CheckTarget(const Value& v, const RefResolver& r) {
        if (v.IsNull()) return "";
        if (Resolve(v, r)) return "";
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform>) {
            return "a reference to an object";
        } else {
            return "a reference to an object that has the component the field needs";
        }
    }
    static T* Resolve(const Value& v, const RefResolver& r) {
        SceneObject* o = detail::RefObject(v, r);
        if (!o) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return o;
        } else if constexpr (std::is_same_v<T, Transform>) {
            return &o->GetTransform();
        } else {
            Component* c = detail::RefNodePath(v).empty()
                               ? r.ComponentFor(detail::RefId(v), detail::RefComponentName(v))
                               : detail::ComponentNamed(*o, detail::RefComponentName(v));
            if (c) return dynamic_cast<T*>(c);
            for (const auto& comp : o->Components())
                if (auto* t = dynamic_cast<T*>(comp.get())) return t;
            return nullptr;
        }
    }
    static void Read(Ref<T>& f, const Value& v, const RefResolver& r) {
        if (v.IsNull()) {
            f = Ref<T>();
            return;
        }
        T* target = Resolve(v, r);
        if constexpr (std::is_base_of_v<Object, T>) {
            f = Ref<T>(target);
        } else {
            f = target ? RefFromInterface(target) : Ref<T>();
        }
    }
    static Value Write(const Ref<T>& f, const RefWriter& w) {
        T* target = f.Get();
        if (!target) return nullptr;
        const SceneObject* owner = OwnerOf(target);
        if (!owner) return nullptr;
        Value id = w.IdFor(*owner);
        if (id.IsNull()) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform>) {
            return id;
        } else {
            // Name the component when the object has more than one that would match.
            int matches = 0;
            for (const auto& comp : owner->Components())
                if (dynamic_cast<T*>(comp.get())) ++matches;
            if (matches <= 1) return id;
            Component* c = dynamic_cast<Component*>(target);
            return Value::MakeObject(
                {{"object", id}, {"component", c ? c->TypeName() : std::string()}});
        }
    }

private:
    static const SceneObject* OwnerOf(T* target) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return target;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            return &target->GetObject();
        } else {
            auto* c = dynamic_cast<Component*>(target);
            return c ? &c->GetObject() : nullptr;
        }
    }
    static Ref<T> RefFromInterface(T* target) {
        auto* asObject = dynamic_cast<Object*>(target);
        if (!asObject) return {};
        return Ref<T>::FromRaw(asObject->HandleIndex(), asObject->HandleGeneration());
    }
};

}  // namespace engine
