#pragma once
// How a looping tween starts each new loop.

namespace engine {

template <class E>
struct EnumNames;  // scene-file names of enum values (engine/content/FieldCodec.h)

enum class LoopType {
    Restart,  // every loop runs from the start to the end again
    Yoyo,     // loops alternate: start to end, then end back to start (plain tweens only)
};

template <>
struct EnumNames<LoopType> {
    static constexpr const char* names[] = {"Restart", "Yoyo"};
};

}  // namespace engine
