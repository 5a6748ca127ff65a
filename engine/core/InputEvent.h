#pragma once
// A raw input event as replays carry it and the input module consumes it.

#include <string>

#include "engine/core/Value.h"

namespace engine {

struct InputEvent {
    // Invoke calls a bindable operation, as a scene event would (see World::Invoke).
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Invoke };
    Type type = Type::PointerDown;
    float x = 0, y = 0;  // window pixels, for pointer events
    int finger = 0;      // 0: the primary pointer (first touch or left mouse button)
    std::string key;     // key name, for key events ("w", "space", "left", ...)
    Value invoke;        // {"component","operation","args","object"?}, for Invoke
};

}  // namespace engine
