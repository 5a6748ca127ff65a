#pragma once
// Internal: a sequence, a tween made of parts placed on its own timeline.

#include <memory>
#include <vector>

#include "engine/tween/detail/TweenCore.h"

namespace engine::detail {

class SequenceCore final : public TweenCore {
public:
    // A part: a tween (owned) or a callback, starting `at` seconds into each loop.
    struct Part {
        double at = 0;
        std::unique_ptr<TweenCore> tween;
        std::function<void()> callback;
        double length = 0;  // of the tween part, or of an interval
        bool done = false;  // in the current loop
    };

    // Adds a part at `at`; parts run in order of their start (then of adding).
    void AddTween(double at, std::unique_ptr<TweenCore> tween);
    void AddCallback(double at, std::function<void()> callback);
    void AddInterval(double at, double length);
    // Where the next appended part starts: the end of the latest-ending part.
    double End() const { return _end; }
    // Where the last added tween part starts (what Join joins).
    double LastStart() const { return _lastStart; }
    bool Empty() const { return _parts.empty(); }

    double LoopDuration() const override { return _end; }
    bool TargetLost() const override;
    bool Targets(const Object& object) const override;
    void ForEachChild(const std::function<void(TweenCore&)>& visit) override;
    void Rewind() override;

protected:
    void ApplyAt(double t) override;

private:
    void Insert(Part part);
    std::vector<Part> _parts;
    double _end = 0;
    double _lastStart = 0;
};

}  // namespace engine::detail
