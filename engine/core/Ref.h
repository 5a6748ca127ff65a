#pragma once
// Ref<T>: a handle to an object or component (index + generation) that reads as empty
// once its target has been destroyed. Every reference kept across frames is a Ref;
// a raw pointer never outlives the call it was passed to.
//
// T may be a concrete engine or game type, or an interface (such as a capability class)
// implemented by a component; interfaces are checked on access (CachedCast.h).
//
// `->` and `*` need a live target: on an empty or dead handle they log an error naming T and
// the calling code's address, then abort (in every build). Test with `if (ref)` or use Get().
// Two handles are equal when they reach the same live target, or when neither reaches any:
// a dead handle equals Ref() and nullptr alike.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/CachedCast.h"
#include "engine/core/Object.h"

namespace engine {

namespace detail {
// Logs the access through an empty or dead Ref<`typeName`> from the code that called the
// operator, then aborts.
[[noreturn]] void DeadRefAccess(const char* typeName, const char* op);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<Object, U> &&
                                                std::is_convertible_v<U*, T*>>>
    Ref(U* target) {
        if (target) {
            _index = target->HandleIndex();
            _generation = target->HandleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _index(other.RawIndex()), _generation(other.RawGeneration()) {}

    // The target, or nullptr when the handle is empty or its target is gone.
    T* Get() const {
        Object* o = detail::LookupHandle(_index, _generation);
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);
        } else {
            return CachedCast<T>(o);
        }
    }
    explicit operator bool() const { return Get() != nullptr; }
    // Always inlined, so the failure report names the caller's code.
    [[gnu::always_inline]] T* operator->() const { return Live("->"); }
    [[gnu::always_inline]] T& operator*() const { return *Live("*"); }

    bool operator==(const Ref& other) const {
        if (_index == other._index && _generation == other._generation) return true;
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Reset() { _index = _generation = 0; }

    uint32_t RawIndex() const { return _index; }
    uint32_t RawGeneration() const { return _generation; }
    static Ref FromRaw(uint32_t index, uint32_t generation) {
        Ref r;
        r._index = index;
        r._generation = generation;
        return r;
    }

private:
    [[gnu::always_inline]] T* Live(const char* op) const {
        T* target = Get();
        if (!target) detail::DeadRefAccess(typeid(T).name(), op);
        return target;
    }

    uint32_t _index = 0;
    uint32_t _generation = 0;  // 0: empty
};

// Narrows a handle to a derived type; empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    T* target = ref.Get();
    if (!target) return {};
    if (dynamic_cast<U*>(target) == nullptr) return {};
    return Ref<U>::FromRaw(ref.RawIndex(), ref.RawGeneration());
}

}  // namespace engine
