/*
 * Bulk operations here loop over the list from GetChildren, while GetChild checks its index before
 * asking the transform.
 */
#include "util/TransformExtensions.h"

#include "engine/core/World.h"

void TransformExtensions::ChildrenSetActive(engine::Transform& t, bool active) {
    for (engine::Transform* child : GetChildren(t)) child->GetObject().SetActive(active);
}

bool TransformExtensions::GetChild(engine::Transform& t, int index, engine::Transform*& child) {
    if (index >= 0 && index < t.ChildCount()) {
        child = &t.GetChild(index);
        return true;
    }
    child = nullptr;
    return false;
}

void TransformExtensions::Clear(engine::Transform& t) {
    for (engine::Transform* child : GetChildren(t))
        child->GetObject().GetWorld().Destroy(child->GetObject());
}

std::vector<engine::Transform*> TransformExtensions::GetChildren(engine::Transform& t) {
    return t.Children();
}

bool LayerMaskExtensions::Includes(uint32_t mask, int layer) {
    // The remainder keeps the sign of layer, so 32 is added and reduced again: -1 gives -1, then
    // 31.
    const int bit = ((layer % 32) + 32) % 32;
    // Bit 31 alone converts to the lowest negative int32_t, which fails the test below.
    const auto kept = static_cast<int32_t>(mask & (1u << bit));
    return kept > 0;
}
