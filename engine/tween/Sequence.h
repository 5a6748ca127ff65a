#pragma once
// Sequence: a tween made of other tweens, intervals and callbacks on one timeline.
//
//   auto s = Tweens::CreateSequence();
//   s.Append(Tweens::Rotate(t, Transform::EulerToQuat({0, 90, 0}), 1.25f).SetEase(Ease::Flash));
//   s.Append(...);
//   s.SetLoops(-1);   // every loop restarts from the beginning
//
// A tween handed to a sequence leaves the world's list and belongs to the sequence: it no
// longer advances by itself. Its start value is read when the sequence reaches it for the
// first time and kept for every later loop. Build the sequence in the frame it is created, and
// give each part its ease, delay and loops before appending it (its length is taken then).

#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(uint64_t id) : Tween(id) {}

    // Adds `tween` after everything added so far.
    Sequence& Append(Tween tween);
    // Adds `tween` at the start of the tween added last, running alongside it.
    Sequence& Join(Tween tween);
    // Adds `tween` at `seconds` into the sequence.
    Sequence& Insert(float seconds, Tween tween);
    // Adds an empty stretch of time after everything added so far.
    Sequence& AppendInterval(float seconds);
    // Calls `action` when the sequence reaches the point after everything added so far.
    Sequence& AppendCallback(std::function<void()> action);
    Sequence& InsertCallback(float seconds, std::function<void()> action);
};

}  // namespace engine
