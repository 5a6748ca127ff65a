#pragma once
// Internal: small helpers for checking the nested scene-file values of clips and controllers.
// A failed check returns a message "at <sub-path>: <what was expected>"; "" means it passed.

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/content/FieldCodec.h"
#include "engine/core/Value.h"

namespace engine::anim_detail {

inline std::string At(const std::string& path, const std::string& expected) {
    return path.empty() ? expected : "at " + path + ": " + expected;
}

// An object whose keys are all among `allowed` and which has every key of `required`.
inline std::string CheckObject(const Value& v, const std::string& path,
                               std::initializer_list<std::string_view> allowed,
                               std::initializer_list<std::string_view> required,
                               const std::string& what) {
    if (!v.IsObject()) return At(path, what);
    for (const auto& [key, value] : v.AsObject()) {
        bool known = false;
        for (auto a : allowed) known = known || a == key;
        if (!known) return At(path + "/" + key, "no key \"" + key + "\" in " + what);
    }
    for (auto r : required)
        if (!v.Find(r)) return At(path, what + " with \"" + std::string(r) + "\"");
    return "";
}

// A member checked with a field codec; absent members pass.
template <class T>
std::string CheckMember(const Value& v, const std::string& path, std::string_view key) {
    const Value* m = v.Find(key);
    if (!m) return "";
    std::string e = FieldCodec<T>::Check(*m);
    return e.empty() ? "" : At(path + "/" + std::string(key), e);
}

template <class T>
T ReadMember(const Value& v, std::string_view key, T fallback) {
    const Value* m = v.Find(key);
    if (!m) return fallback;
    struct NoRefs : RefResolver {
        SceneObject* ObjectFor(const Value&) const override { return nullptr; }
        Component* ComponentFor(const Value&, const std::string&) const override { return nullptr; }
        bool Knows(const Value&) const override { return false; }
    } noRefs;
    T out = fallback;
    FieldCodec<T>::Read(out, *m, noRefs);
    return out;
}

template <class T>
Value WriteValue(const T& value) {
    struct NoIds : RefWriter {
        Value IdFor(const SceneObject&) const override { return nullptr; }
    } noIds;
    return FieldCodec<T>::Write(value, noIds);
}

}  // namespace engine::anim_detail
