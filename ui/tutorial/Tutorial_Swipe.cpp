/*
 * Loops a swipe hint by moving the hand image's horizontal pivot and its alpha together. Play
 * checks the setup and starts a repeat of moveTime, and each repeat calls RunCycle, whose two
 * chained halves fill one period.
 */
#include "ui/tutorial/Tutorial_Swipe.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "ui/tutorial/TutorialAnimation.h"
#include "util/CoroutineUtil.h"

using Zelvic::UI::Tutorial_Swipe;

BL_REGISTER_COMPONENT(Tutorial_Swipe, t) {
    t.Base<Zelvic::UI::TutorialItem>();
    t.Field("hand", &Tutorial_Swipe::hand);
    t.Field("moveTime", &Tutorial_Swipe::moveTime);
}

namespace Zelvic::UI {

void Tutorial_Swipe::Play() {
    StartOver();
    if (!hand || !hand->GetObject().GetComponent<engine::ui::RectTransform>()) {
        engine::Log::Error("Tutorial_Swipe on '" + GetObject().Name() +
                           "': hand is not an image with a RectTransform");
        return;
    }
    // The endless repeat hands control back only while it waits, so it needs a period with real
    // length.
    if (!TutorialAnimation::HasLength(moveTime, *this)) return;
    CoroutineUtil::Repeat(*this, moveTime, [this](int) { RunCycle(); });
}

void Tutorial_Swipe::RunCycle() {
    using Curve = CoroutineUtil::Curve;
    const engine::Ref<engine::ui::Image> image = hand;
    const engine::Ref<engine::ui::RectTransform> rect(
        image->GetObject().GetComponent<engine::ui::RectTransform>());
    auto setPivot = TutorialAnimation::SetPivotX(rect);
    auto setAlpha = TutorialAnimation::SetAlpha(image);
    auto out = CoroutineUtil::Animate(
        *this, 1.0f, 0.0f, 0.5f * moveTime,
        [setPivot, setAlpha](float p) {
            // At p = 0.5 the pivot is 0.25 and the alpha 0.5.
            setPivot(p * 0.5f);
            setAlpha(p);
        },
        Curve::EaseInOut);
    // Animate has already started this half, so Then stops it and queues a copy. Nothing shows
    // early, because an animation applies its first value on a later frame.
    out->Then(CoroutineUtil::Animate(
        *this, 0.0f, 1.0f, 0.5f * moveTime,
        [setPivot, setAlpha](float p) {
            setPivot(0.5f + p * 0.5f);
            setAlpha(1 - p);
        },
        Curve::EaseInOut));
}

}  // namespace Zelvic::UI
