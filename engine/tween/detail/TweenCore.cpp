/*
 * Turns the time since a tween began into loops finished and a position within the current one.
 * Each advance first ends the loops passed, with their callbacks, then applies the value for what
 * is left over. Subclasses supply only the loop length and how a value is set.
 */
#include "engine/tween/detail/TweenCore.h"

#include <cmath>
#include <limits>

namespace engine::detail {

namespace {
// An endless loop of a tiny tween could otherwise finish millions of loops in one long frame.
constexpr int kMaxLoopsPerAdvance = 1000;
}  // namespace

double TweenCore::FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + LoopDuration() * loops;
}

bool TweenCore::Targets(const Object& object) const {
    if (!hasTarget) return false;
    const Object* t = target.Get();
    return t == &object;
}

bool TweenCore::AdvanceTo(double time) {
    if (finished) return true;
    // During the delay nothing is applied, so the start value is not captured yet.
    if (time < delay) return false;
    const double t = time - delay;
    const double loopLength = LoopDuration();
    // Ends here because the division below needs a positive length.
    if (loopLength <= 0) {
        FinishLoop(0);
        finished = true;
        if (onComplete) onComplete();
        return true;
    }
    // With 2 s loops, t = 5 gives index 2: loops 0 and 1 are finished, then 1 s of loop 2 is
    // applied.
    int loopIndex = static_cast<int>(std::floor(t / loopLength));
    if (loopIndex - completedLoops > kMaxLoopsPerAdvance) completedLoops = loopIndex - 1;
    while (completedLoops < loopIndex) {
        FinishLoop(completedLoops);
        ++completedLoops;
        if (onStepComplete) onStepComplete();
        // The step callback may have killed the tween; it then ends without onComplete.
        if (killed) return true;
        if (loops >= 0 && completedLoops >= loops) {
            finished = true;
            if (onComplete) onComplete();
            return true;
        }
        Rewind();
    }
    ApplyInLoop(t - loopIndex * loopLength, loopIndex);
    return false;
}

void TweenCore::CompleteNow() {
    if (finished) return;
    FinishLoop(loops > 0 ? loops - 1 : completedLoops);
    finished = true;
    if (onComplete) onComplete();
}

void TweenCore::Rewind() {}

void TweenCore::ApplyInLoop(double within, int loopIndex) {
    // Odd loops of a Yoyo run from end to start: 0.5 s into loop 1 of a 2 s tween applies 1.5 s.
    const bool backwards = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
    ApplyAt(backwards ? LoopDuration() - within : within);
}

void TweenCore::FinishLoop(int loopIndex) {
    const bool backwards = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
    ApplyAt(backwards ? 0.0 : LoopDuration());
}

}  // namespace engine::detail
