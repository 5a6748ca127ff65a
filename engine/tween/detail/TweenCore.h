#pragma once
// Internal: the running state of one tween or sequence, owned by the TweenSystem.
// Game code holds Tween handles (Tween.h), never these.

#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine::detail {

class TweenCore {
public:
    virtual ~TweenCore() = default;

    uint64_t id = 0;
    float duration = 0;  // one loop, seconds (a sequence computes its own)
    float delay = 0;     // before the first loop only
    Ease ease = Ease::OutQuad;
    int flashes = kDefaultFlashes;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool hasTarget = false;
    Ref<Object> target;
    std::function<void()> onComplete;
    std::function<void()> onStepComplete;

    double elapsed = 0;  // top level: seconds since it began, delay included
    int completedLoops = 0;
    bool started = false;  // start values captured
    bool killed = false;
    bool finished = false;
    bool inSequence = false;

    // Seconds of one loop.
    virtual double LoopDuration() const { return duration; }
    // Delay plus every loop; infinite for endless loops.
    double FullDuration() const;
    // Whether the object the tween writes to is gone, so the tween must end without a word.
    virtual bool TargetLost() const { return hasTarget && !target.Get(); }
    // Whether it writes to `object` (a sequence: any of its parts).
    virtual bool Targets(const Object& object) const;
    virtual void ForEachChild(const std::function<void(TweenCore&)>& visit) {}

    // Brings the tween to `time` seconds after it began (delay included), finishing the loops
    // passed on the way with their callbacks. Returns true once the last loop has ended.
    bool AdvanceTo(double time);
    // Jumps to the end of the last loop (the current one when endless) and ends.
    void CompleteNow();
    // Starts counting loops again (a sequence loop that restarts its parts); captured start
    // values are kept, so every loop runs from the same start to the same end.
    virtual void Rewind();

protected:
    // Sets the value for `t` seconds into a loop, 0 <= t <= LoopDuration().
    virtual void ApplyAt(double t) = 0;

private:
    void ApplyInLoop(double within, int loopIndex);
    void FinishLoop(int loopIndex);
};

// A tween of one value of type T from a start to an end, through a setter.
template <class T>
class PropertyTween final : public TweenCore {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Mixer = T (*)(const T&, const T&, float);

    Getter getter;  // reads the start when the tween begins (unless `startGiven`)
    Setter setter;
    Mixer mix = nullptr;
    T start{};
    T end{};
    bool startGiven = false;
    // Works out the end from the start when the tween begins (look-at, "by" tweens).
    std::function<T(const T& start)> endFromStart;

protected:
    void ApplyAt(double t) override {
        if (!started) {
            if (!startGiven && getter) start = getter();
            if (endFromStart) end = endFromStart(start);
            started = true;
        }
        const float fraction = duration > 0 ? static_cast<float>(t / duration) : 1.0f;
        setter(mix(start, end, EaseValue(ease, fraction, flashes)));
    }
};

}  // namespace engine::detail
