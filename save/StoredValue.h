#pragma once
// StoredValue<T>: an observable value of the save record (T is bool, int or std::vector<int>).
//
// SetValue with a different value asks the save system for a save, then raises OnValueChanged
// with the new value. Setting what the value already holds does nothing. For a list,
// "the same value" means the same list object: Value() gives the stored list itself, and a
// change made to it in place is not a set (no save request, no event; save with SLS::Save()).
// Neither constructor asks for a save or raises the event.

#include <type_traits>
#include <vector>

#include "engine/core/Event.h"

// Asks the registered save system for a delayed save (SaveLoadSystem::Save); nothing when no
// save system is registered.
void RequestDelayedSave();

template <class T>
class StoredValue {
    static constexpr bool IsList = !std::is_arithmetic_v<T>;

public:
    StoredValue() : value() {}
    explicit StoredValue(T initial) : value(std::move(initial)) {}

    // Listeners get the stored value itself (for a list, the stored list).
    engine::Event<const T&> OnValueChanged;

    const T& Value() const { return value; }
    // The stored list, for changes in place.
    T& Value() requires IsList { return value; }

    void SetValue(const T& v) {
        if (Same(v)) return;
        value = v;
        RequestDelayedSave();
        OnValueChanged.Raise(value);
    }

private:
    bool Same(const T& v) const {
        if constexpr (IsList) {
            return &v == &value;
        } else {
            return v == value;
        }
    }

    T value;
};
