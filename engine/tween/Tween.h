#pragma once
// Tween: a handle on a running tween (or sequence) of the current world's TweenSystem.
//
// A handle is a number: copying it is free, and every call on a handle whose tween has ended,
// was killed or whose target was destroyed does nothing (IsActive() reads false). Setters
// return the handle so calls chain: Tweens::Move(t, p, 1).SetEase(Ease::OutBack).SetLoops(2).
// Configure a tween in the frame it is created; it begins (reads its start value) at its
// first advance, in the TweenSystem's pass after Update of that frame.
//
// Callbacks run inside that pass. They may create, kill or complete any tween, and destroy
// objects; a tween created by a callback first advances in the next frame.

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

class Object;

class Tween {
public:
    Tween() = default;
    explicit Tween(uint64_t id) : _id(id) {}

    uint64_t Id() const { return _id; }
    // Running or waiting for its delay: not ended, killed or lost with its target.
    bool IsActive() const;

    // Default OutQuad. A sequence ignores its own ease (its parts have theirs).
    Tween& SetEase(Ease ease);
    // Number of ramps of the Flash ease (default 3).
    Tween& SetFlashes(int count);
    // `loops` runs in all (1 by default); -1 loops endlessly. Yoyo is for plain tweens;
    // sequences always restart. A part of a sequence cannot loop endlessly (it loops once).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the first loop begins.
    Tween& SetDelay(float seconds);
    // Advance by unscaled time (runs while the time scale is 0).
    Tween& SetUnscaledTime(bool unscaled = true);
    // The object the tween belongs to: killing by target finds it, and it ends silently
    // once that object is destroyed. Transform tweens target their transform already.
    Tween& SetTarget(const Object& target);
    // After the last loop has ended (not when killed or when its target is lost).
    Tween& OnComplete(std::function<void()> action);
    // After each loop.
    Tween& OnStepComplete(std::function<void()> action);

    // Stops it where it is; with `complete`, first jumps to its end (calling OnComplete).
    void Kill(bool complete = false);
    // Jumps to the end of its last loop (the current loop when endless), calls OnComplete, ends.
    void Complete();

    // Seconds since it began, delay included.
    float Elapsed() const;
    // Seconds of one loop.
    float Duration() const;
    int CompletedLoops() const;

private:
    uint64_t _id = 0;
};

}  // namespace engine
