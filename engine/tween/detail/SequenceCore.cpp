/*
 * Keeps a timeline of tweens, callbacks and gaps and plays it as one tween. Adding a part keeps
 * the list sorted by start and stretches the end, which is also the loop length. The base class
 * turns time into a position in the loop; each part reached then gets the time since its own
 * start. A done flag stops a part running twice in a loop, and rewinding clears it for the next.
 */
#include "engine/tween/detail/SequenceCore.h"

#include <algorithm>

namespace engine::detail {

void SequenceCore::Insert(Part part) {
    _end = std::max(_end, part.at + part.length);
    // upper_bound puts a part after those with the same start, so ties run in the order added.
    auto after = std::upper_bound(_parts.begin(), _parts.end(), part.at,
                                  [](double at, const Part& p) { return at < p.at; });
    _parts.insert(after, std::move(part));
}

void SequenceCore::AddTween(double at, std::unique_ptr<TweenCore> tween) {
    // A part that looped forever would never let the sequence reach its end.
    if (tween->loops < 0) tween->loops = 1;
    tween->inSequence = true;
    Part part;
    part.at = at;
    // Includes the child's delay and loops: delay 0.5 and two loops of 1 s placed at 3 take up 3
    // to 5.5. It is read once, so loops must be finite by now.
    part.length = tween->FullDuration();
    part.tween = std::move(tween);
    _lastStart = at;
    Insert(std::move(part));
}

void SequenceCore::AddCallback(double at, std::function<void()> callback) {
    Part part;
    part.at = at;
    part.callback = std::move(callback);
    Insert(std::move(part));
}

void SequenceCore::AddInterval(double at, double length) {
    Part part;
    part.at = at;
    part.length = length;
    part.done = true;  // nothing to run; it only takes room on the timeline
    Insert(std::move(part));
}

void SequenceCore::ApplyAt(double t) {
    started = true;
    // Index loop: a callback may append to this very sequence.
    for (size_t i = 0; i < _parts.size(); ++i) {
        Part& part = _parts[i];
        if (part.done || t < part.at) continue;
        if (killed) return;
        if (part.callback) {
            // Marked before the call, and the function copied, because an append inside it may
            // reallocate _parts and leave `part` dangling.
            part.done = true;
            auto callback = part.callback;
            callback();
            continue;
        }
        if (!part.tween) continue;
        // Only this part is dropped; the others play on.
        if (part.tween->killed || part.tween->TargetLost()) {
            part.done = true;
            continue;
        }
        if (part.tween->AdvanceTo(t - part.at)) _parts[i].done = true;
    }
}

bool SequenceCore::TargetLost() const {
    if (hasTarget) return !target.Get();
    // Without a target of its own, a sequence lives while any of its tweens can still write.
    bool anyTween = false;
    for (const Part& part : _parts) {
        if (!part.tween) continue;
        anyTween = true;
        if (!part.tween->TargetLost()) return false;
    }
    // False with no tween parts, so a sequence of callbacks alone is never taken for lost.
    return anyTween;
}

bool SequenceCore::Targets(const Object& object) const {
    if (TweenCore::Targets(object)) return true;
    for (const Part& part : _parts)
        if (part.tween && part.tween->Targets(object)) return true;
    return false;
}

void SequenceCore::ForEachChild(const std::function<void(TweenCore&)>& visit) {
    for (Part& part : _parts)
        if (part.tween) visit(*part.tween);
}

void SequenceCore::Rewind() {
    for (Part& part : _parts) {
        if (!part.tween) {
            // Callbacks become due again; intervals stay done.
            part.done = !part.callback;
            continue;
        }
        part.done = false;
        part.tween->completedLoops = 0;
        // While this is set AdvanceTo returns at once, so the child would sit out the next loop.
        part.tween->finished = false;
        part.tween->Rewind();
    }
}

}  // namespace engine::detail
