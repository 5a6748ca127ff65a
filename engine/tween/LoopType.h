#pragma once
// How a looping tween starts each new loop.

namespace engine {

enum class LoopType {
    Restart,  // every loop runs from the start to the end again
    Yoyo,     // loops alternate: start to end, then end back to start (plain tweens only)
};

}  // namespace engine
