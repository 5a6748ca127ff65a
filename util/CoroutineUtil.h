#pragma once
// CoroutineUtil: the timed routines that widgets animate with. Each function starts its routine
// on `owner` at once and returns its handle, the head of a chain (CoroutineChainItem::Then hangs
// more routines behind it). Times are seconds of game time, counted in the frames after the
// start: they stand still at time scale 0, and a routine that was stopped and is continued by a
// chain goes on from where it was, the frames it stood stopped not counted.
//
//  - Repeat(period, step):        step(0) at once, then step(1), step(2), ... every period, until
//                                 stopped;
//  - Repeat(period, count, step): waits a period before each of step(0) .. step(count - 1);
//  - Animate(duration, apply):    after an optional delay, apply(p) on each frame with p the share
//                                 of the duration passed along the curve, 1 on the last frame;
//                                 nothing is applied in the start call, so a routine handed to
//                                 Then changes nothing before its turn, and begins at 0 then;
//  - Animate(from, to, ...):      the same over values from..to;
//  - PingPong(from, to, ...):     to the end over the duration and back over the duration;
//  - Delay(seconds, action):      action after the delay.

#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "util/CoroutineChainItem.h"

class CoroutineUtil {
public:
    enum class Curve { Linear, EaseInOut };  // EaseInOut: 3t^2 - 2t^3
    static float Evaluate(Curve curve, float t);

    using Item = std::shared_ptr<CoroutineChainItem>;

    static Item Repeat(engine::Behaviour& owner, float period, std::function<void(int)> step);
    static Item Repeat(engine::Behaviour& owner, float period, int count,
                       std::function<void(int)> step);
    static Item Animate(engine::Behaviour& owner, float duration, std::function<void(float)> apply,
                        Curve curve = Curve::Linear, float delay = 0);
    static Item Animate(engine::Behaviour& owner, float from, float to, float duration,
                        std::function<void(float)> apply, Curve curve = Curve::Linear,
                        float delay = 0);
    static Item PingPong(engine::Behaviour& owner, float from, float to, float duration,
                         std::function<void(float)> apply, Curve curve = Curve::Linear,
                         float delay = 0);
    static Item Delay(engine::Behaviour& owner, float seconds, std::function<void()> action);
    // Any StepRoutine.
    static Item Run(engine::Behaviour& owner, StepRoutine routine);
};
