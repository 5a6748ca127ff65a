#pragma once
// Operations on the direct children of an object, in their order under the parent, and the
// layer-mask test.

#include <cstdint>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

class TransformExtensions {
public:
    static void ChildrenSetActive(engine::Transform& t, bool active);
    // True and the child when 0 <= index < child count; else false and nullptr.
    static bool GetChild(engine::Transform& t, int index, engine::Transform*& child);
    // Destroys every child's object at the end of the frame.
    static void Clear(engine::Transform& t);
    static std::vector<engine::Transform*> GetChildren(engine::Transform& t);
};

// The scene-object form of ChildrenSetActive.
class GameObjectExtensions {
public:
    static void ChildrenSetActive(engine::SceneObject& object, bool active) {
        TransformExtensions::ChildrenSetActive(object.GetTransform(), active);
    }
};

class LayerMaskExtensions {
public:
    // Bit (layer mod 32) of the mask, read as a signed 32-bit number, is above 0: layer 31 never
    // counts, and layer 32 is layer 0.
    static bool Includes(uint32_t mask, int layer);
};
