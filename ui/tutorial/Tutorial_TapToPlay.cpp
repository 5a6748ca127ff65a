/*
 * Loops a tap hint from two independent animations, one scaling the hand and one flashing the
 * ring. Play clears the ring and starts the repeat, and RunCycle starts both animations anew each
 * period, so only their shared moveTime keeps them in step.
 */
#include "ui/tutorial/Tutorial_TapToPlay.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "ui/tutorial/TutorialAnimation.h"
#include "util/CoroutineUtil.h"

using Zelvic::UI::Tutorial_TapToPlay;

BL_REGISTER_COMPONENT(Tutorial_TapToPlay, t) {
    t.Base<Zelvic::UI::TutorialItem>();
    t.Field("hand", &Tutorial_TapToPlay::hand);
    t.Field("circle", &Tutorial_TapToPlay::circle);
    t.Field("moveTime", &Tutorial_TapToPlay::moveTime);
    t.Field("interval", &Tutorial_TapToPlay::interval);
}

namespace Zelvic::UI {

namespace {
// The two shares add up to 1, so the ring peaks just as the hand is smallest. With moveTime 1 it
// starts at 0.65, peaks at 1 and is clear again at 1.35.
constexpr float kRingDelay = 0.65f;  // shares of moveTime
constexpr float kRingFlash = 0.35f;
}  // namespace

void Tutorial_TapToPlay::Play() {
    StartOver();
    if (!hand || !circle) {
        engine::Log::Error("Tutorial_TapToPlay on '" + GetObject().Name() +
                           "': hand or circle is not set");
        return;
    }
    circle->SetColor(engine::Color{1, 1, 1, 0});
    const float period = 2 * moveTime + interval;
    if (!TutorialAnimation::HasLength(period, *this)) return;
    CoroutineUtil::Repeat(*this, period, [this](int) { RunCycle(); });
}

void Tutorial_TapToPlay::RunCycle() {
    using Curve = CoroutineUtil::Curve;
    CoroutineUtil::PingPong(*this, TutorialAnimation::UniformScale(hand), PressedScale, moveTime,
                            TutorialAnimation::SetScale(hand), Curve::EaseInOut);
    // Each flash returns to the alpha read here, which is 0 after Play cleared the ring.
    const float alpha = circle ? circle->color.a : 0.0f;
    CoroutineUtil::PingPong(*this, alpha, 1.0f, kRingFlash * moveTime,
                            TutorialAnimation::SetAlpha(circle), Curve::EaseInOut,
                            kRingDelay * moveTime);
}

}  // namespace Zelvic::UI
