#pragma once
// CachedCast: dynamic_cast for lookups that run often (components by type, systems by type).
//
// A dynamic_cast walks the class hierarchy of the object's type and, for types whose type
// information lives in more than one shared library, compares type names as strings. The answer
// only depends on the object's dynamic type and the type asked for, so it is worked out once per
// pair and kept: where the asked-for part sits in the whole object, or that there is none.
// The result is exactly dynamic_cast<T*>(p). Each thread keeps its own answers.

#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {
namespace detail {

// Where the T part of an object of dynamic type `dynamic` sits, in bytes from the start of the
// whole object, or kNoCastOffset when it has none (or not a unique one). `find` works it out
// with dynamic_cast from `object`, the first time the pair is asked for on this thread.
inline constexpr std::ptrdiff_t kNoCastOffset = PTRDIFF_MIN;
std::ptrdiff_t CastOffset(const std::type_info& dynamic, const std::type_info& target,
                          const void* object, std::ptrdiff_t (*find)(const void* object));

}  // namespace detail

// dynamic_cast<T*>(p) for a polymorphic `Base` (nullptr for a null `p`).
template <class T, class Base>
T* CachedCast(Base* p) {
    if (!p) return nullptr;
    const std::ptrdiff_t offset =
        detail::CastOffset(typeid(*p), typeid(T), p, [](const void* object) {
            Base* base = static_cast<Base*>(const_cast<void*>(object));
            T* part = dynamic_cast<T*>(base);
            if (!part) return detail::kNoCastOffset;
            return static_cast<char*>(static_cast<void*>(part)) -
                   static_cast<char*>(dynamic_cast<void*>(base));
        });
    if (offset == detail::kNoCastOffset) return nullptr;
    return static_cast<T*>(static_cast<void*>(static_cast<char*>(dynamic_cast<void*>(p)) + offset));
}

}  // namespace engine
