#pragma once
// Copying a registered field from one live component to another, as Instantiate does.
//
// A copy gives the field the value a scene file would give it: the original's value written
// and read again, with references into the copied tree moved to the copies and references
// outside it kept. Most types do that without the scene-file value: plain values are assigned,
// rotations keep the precision of the file's Euler degrees, lists are copied item by item and
// references and wired event listeners are remapped. Other field types are written and read
// through their FieldCodec, unless the codec says how to copy them:
//
//   static void Copy(T& to, const T& from, const CopyMap& map);
//
// which a codec whose value gives back exactly the field declares as `to = from`.

#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/content/PersistentEvent.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

// The objects and components of a tree being copied, each with its copy.
class CopyMap {
public:
    virtual ~CopyMap() = default;
    // The copy of `original` when it belongs to the copied tree, `original` itself when it is
    // outside the tree, nullptr for a component of the tree that was left out of the copy (a
    // type that cannot be created).
    virtual Object* CopyOf(Object& original) const = 0;
    // Ids for the scene-file value of a field: objects of the tree by their place in it, others
    // by handle; and the resolver that reads them back as the copies.
    virtual const RefWriter& Writer() const = 0;
    virtual const RefResolver& Resolver() const = 0;
};

template <class F>
void CopyField(F& to, const F& from, const CopyMap& map);

namespace detail {

template <class F>
inline constexpr bool kCopiedByValue =
    std::is_arithmetic_v<F> || std::is_enum_v<F> || std::is_same_v<F, std::string> ||
    std::is_same_v<F, glm::vec2> || std::is_same_v<F, glm::vec3> || std::is_same_v<F, glm::vec4> ||
    std::is_same_v<F, Color>;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsPersistentEvent : std::false_type {};
template <class... Args>
struct IsPersistentEvent<PersistentEvent<Args...>> : std::true_type {};

template <class F>
void CopyThroughValue(F& to, const F& from, const CopyMap& map) {
    FieldCodec<F>::Read(to, FieldCodec<F>::Write(from, map.Writer()), map.Resolver());
}

template <class T>
void CopyRef(Ref<T>& to, const Ref<T>& from, const CopyMap& map) {
    T* target = from.Get();
    Object* object = nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
        object = target;
    } else {
        object = dynamic_cast<Object*>(target);
    }
    if (!object) {
        to = Ref<T>();
        return;
    }
    Object* copy = map.CopyOf(*object);
    if (!copy) {
        // A component left out of the copy: the file's reading picks a fitting one, if any.
        CopyThroughValue(to, from, map);
        return;
    }
    to = Ref<T>::FromRaw(copy->HandleIndex(), copy->HandleGeneration());
}

// Wired listeners whose object is gone are dropped, as a scene file would not name them.
template <class... Args>
void CopyCalls(PersistentEvent<Args...>& to, const PersistentEvent<Args...>& from,
               const CopyMap& map) {
    std::vector<PersistentCall> calls;
    calls.reserve(from.Calls().size());
    for (const PersistentCall& call : from.Calls()) {
        SceneObject* target = call.target.Get();
        if (!target) continue;
        calls.push_back({Ref<SceneObject>(static_cast<SceneObject*>(map.CopyOf(*target))),
                         call.component, call.operation, call.args});
    }
    to.Calls() = std::move(calls);
}

}  // namespace detail

template <class F>
void CopyField(F& to, const F& from, const CopyMap& map) {
    if constexpr (requires { FieldCodec<F>::Copy(to, from, map); }) {
        FieldCodec<F>::Copy(to, from, map);
    } else if constexpr (detail::kCopiedByValue<F>) {
        to = from;
    } else if constexpr (std::is_same_v<F, glm::quat>) {
        to = Transform::EulerToQuat(Transform::QuatToEuler(from));
    } else if constexpr (detail::IsRef<F>::value) {
        detail::CopyRef(to, from, map);
    } else if constexpr (detail::IsPersistentEvent<F>::value) {
        detail::CopyCalls(to, from, map);
    } else if constexpr (detail::IsVector<F>::value) {
        if constexpr (detail::kCopiedByValue<typename F::value_type>) {
            to = from;
        } else {
            to.clear();
            to.resize(from.size());
            for (size_t i = 0; i < from.size(); ++i) CopyField(to[i], from[i], map);
        }
    } else {
        detail::CopyThroughValue(to, from, map);
    }
}

}  // namespace engine
