/*
 * Animates a hand that presses, slides to both sides and releases, over and over. Play restarts
 * the item and checks its setup, then repeats RunCycle once per period; RunCycle chains five
 * animations whose total time has to fit in that period.
 */
#include "ui/tutorial/Tutorial_HoldToMove.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "ui/tutorial/TutorialAnimation.h"
#include "util/CoroutineUtil.h"

using Zelvic::UI::Tutorial_HoldToMove;

BL_REGISTER_COMPONENT(Tutorial_HoldToMove, t) {
    t.Base<Zelvic::UI::TutorialItem>();
    t.Field("hand", &Tutorial_HoldToMove::hand);
    t.Field("moveTime", &Tutorial_HoldToMove::moveTime);
    t.Field("pressTime", &Tutorial_HoldToMove::pressTime);
    t.Field("interval", &Tutorial_HoldToMove::interval);
}

namespace Zelvic::UI {

void Tutorial_HoldToMove::Play() {
    StartOver();
    if (!hand) {
        engine::Log::Error("Tutorial_HoldToMove on '" + GetObject().Name() + "': hand is not set");
        return;
    }
    // Press and release take 2 * pressTime, the three slides 2 * moveTime, and interval is the
    // rest before the next cycle. With moveTime 1, pressTime 0.2 and interval 0.5 the period is
    // 2.9 s, of which 2.4 s are movement.
    const float period = 2 * moveTime + 2 * pressTime + interval;
    if (!TutorialAnimation::HasLength(period, *this)) return;
    CoroutineUtil::Repeat(*this, period, [this](int) { RunCycle(); });
}

void Tutorial_HoldToMove::RunCycle() {
    using Curve = CoroutineUtil::Curve;
    const engine::Ref<engine::ui::RectTransform> target = hand;
    // Starts from the scale the hand has now, so a cycle begun after an interrupted press does not
    // jump.
    const float fromScale = TutorialAnimation::UniformScale(target);
    auto press = CoroutineUtil::Animate(*this, fromScale, PressedScale, pressTime,
                                        TutorialAnimation::SetScale(target));
    // The pivot goes 0.5, 0, 1, 0.5: the outer legs cover half the distance in half the time,
    // which keeps the average speed equal. The cycle ends at scale 1 and pivot 0.5, where the next
    // one begins.
    press
        ->Then(CoroutineUtil::Animate(*this, 0.5f, 0.0f, 0.5f * moveTime,
                                      TutorialAnimation::SetPivotX(target), Curve::EaseInOut))
        ->Then(CoroutineUtil::Animate(*this, 0.0f, 1.0f, moveTime,
                                      TutorialAnimation::SetPivotX(target), Curve::EaseInOut))
        ->Then(CoroutineUtil::Animate(*this, 1.0f, 0.5f, 0.5f * moveTime,
                                      TutorialAnimation::SetPivotX(target), Curve::EaseInOut))
        ->Then(CoroutineUtil::Animate(*this, PressedScale, 1.0f, pressTime,
                                      TutorialAnimation::SetScale(target)));
}

}  // namespace Zelvic::UI
