#pragma once
// The live (enabled and active) components of one kind, in the order they became live.
// Components add themselves in OnEnable and leave in OnDisable, so a listed pointer is valid
// until the component's OnDisable; the renderer walks these lists instead of the scene tree.

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine::detail {

template <class T>
class LiveList {
public:
    static void Add(T* item) { Items().push_back(item); }
    static void Remove(T* item) { std::erase(Items(), item); }
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
    // The live items that belong to `world`.
    static std::vector<T*> In(const World& world) {
        std::vector<T*> out;
        for (T* item : Items())
            if (&item->GetObject().GetWorld() == &world) out.push_back(item);
        return out;
    }
    static T* FirstIn(const World& world) {
        for (T* item : Items())
            if (&item->GetObject().GetWorld() == &world) return item;
        return nullptr;
    }
};

}  // namespace engine::detail
