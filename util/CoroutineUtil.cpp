/*
 * Builds timed behaviour from small coroutines that all rest on one wait for the next frame. The
 * public functions pick a coroutine, wrap the caller's function with range and curve where needed,
 * and hand it to Run, which starts it as the head of a chain.
 */
#include "util/CoroutineUtil.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineRunner.h"

namespace {

// Absorbs the rounding of summed float frame times at the end of a wait.
constexpr float kTimeEpsilon = 1e-5f;

// Waits for the next frame; returns (through `passed`) the game time that passed for this
// routine: the frame's time when it resumed in the next frame, 0 when it was stopped there and
// continued later by a chain (the frames it stood stopped do not count).
StepRoutine NextFrameOfGameTime(float& passed) {
    engine::World& world = *engine::World::Current();
    // Taken before suspending, so that on resuming a matching frame count shows that no frame was
    // missed.
    const int64_t due = world.Routines().NextFrameIndex();
    co_await engine::NextFrame();
    passed = world.GetTime().FrameCount() == due ? engine::Time::DeltaTime() : 0.0f;
}

StepRoutine WaitGameSeconds(float seconds) {
    float waited = 0;
    // A wait of 0 or less returns without suspending. Time beyond the target is dropped, so a wait
    // of 0.1 with frames of 0.04 lasts 0.12.
    while (waited + kTimeEpsilon < seconds) {
        float passed = 0;
        co_await NextFrameOfGameTime(passed);
        waited += passed;
    }
}

// The period must be longer than kTimeEpsilon, or the wait never suspends and this loop never
// hands control back.
StepRoutine Endless(float period, std::function<void(int)> step) {
    for (int i = 0;; ++i) {
        step(i);
        co_await WaitGameSeconds(period);
    }
}

StepRoutine Counted(float period, int count, std::function<void(int)> step) {
    for (int i = 0; i < count; ++i) {
        co_await WaitGameSeconds(period);
        step(i);
    }
}

// p(t) of a pass, or of a pass there and back.
float Phase(float t, float duration, bool pingPong) {
    // With no duration a single pass is already at its end and a return pass is back at its start,
    // which also avoids dividing by zero.
    if (duration <= 0) return pingPong ? 0.0f : 1.0f;
    if (!pingPong) return std::min(1.0f, t / duration);
    // With duration 2, t = 1 gives 0.5 on the way out and t = 3 gives 2 - 1.5 = 0.5 on the way
    // back. The max holds an overshooting last frame at 0.
    return t <= duration ? t / duration : std::max(0.0f, 2.0f - t / duration);
}

StepRoutine Animation(float duration, std::function<void(float)> apply, float delay,
                      bool pingPong) {
    if (delay > 0) co_await WaitGameSeconds(delay);
    const float total = pingPong ? 2 * duration : duration;
    float t = 0;
    // The body runs before the test, so even a zero duration applies its final value once, a frame
    // later. With duration 0.5 and frames of 0.2, the phases are 0.4, 0.8 and 1.
    do {
        float passed = 0;
        co_await NextFrameOfGameTime(passed);
        t += passed;
        apply(Phase(t, duration, pingPong));
    } while (t + kTimeEpsilon < total);
}

StepRoutine Delayed(float seconds, std::function<void()> action) {
    co_await WaitGameSeconds(seconds);
    action();
}

std::function<void(float)> Over(float from, float to, CoroutineUtil::Curve curve,
                                std::function<void(float)> apply) {
    // The curve shapes the phase before it is mapped to the range, so from 1 to 0.9 a halfway
    // phase gives 0.95. Captures are copies because the function outlives this call.
    return [=](float p) { apply(from + (to - from) * CoroutineUtil::Evaluate(curve, p)); };
}

}  // namespace

float CoroutineUtil::Evaluate(Curve curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // At t = 0.25 the eased value is 0.0625 * 2.5 = 0.15625, and 0.5 stays 0.5.
    return curve == Curve::EaseInOut ? t * t * (3.0f - 2.0f * t) : t;
}

CoroutineUtil::Item CoroutineUtil::Run(engine::Behaviour& owner, StepRoutine routine) {
    // The running routine keeps itself and its successors alive, so callers may drop the returned
    // item.
    return std::make_shared<CoroutineChainItem>(owner, std::move(routine), true);
}

CoroutineUtil::Item CoroutineUtil::Repeat(engine::Behaviour& owner, float period,
                                          std::function<void(int)> step) {
    return Run(owner, Endless(period, std::move(step)));
}

CoroutineUtil::Item CoroutineUtil::Repeat(engine::Behaviour& owner, float period, int count,
                                          std::function<void(int)> step) {
    return Run(owner, Counted(period, count, std::move(step)));
}

CoroutineUtil::Item CoroutineUtil::Animate(engine::Behaviour& owner, float duration,
                                           std::function<void(float)> apply, Curve curve,
                                           float delay) {
    return Run(owner, Animation(duration, Over(0.0f, 1.0f, curve, std::move(apply)), delay, false));
}

CoroutineUtil::Item CoroutineUtil::Animate(engine::Behaviour& owner, float from, float to,
                                           float duration, std::function<void(float)> apply,
                                           Curve curve, float delay) {
    return Run(owner, Animation(duration, Over(from, to, curve, std::move(apply)), delay, false));
}

CoroutineUtil::Item CoroutineUtil::PingPong(engine::Behaviour& owner, float from, float to,
                                            float duration, std::function<void(float)> apply,
                                            Curve curve, float delay) {
    return Run(owner, Animation(duration, Over(from, to, curve, std::move(apply)), delay, true));
}

CoroutineUtil::Item CoroutineUtil::Delay(engine::Behaviour& owner, float seconds,
                                         std::function<void()> action) {
    return Run(owner, Delayed(seconds, std::move(action)));
}
