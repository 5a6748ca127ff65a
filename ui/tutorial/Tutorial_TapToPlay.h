#pragma once
// Tutorial_TapToPlay: a hand that taps, with a ring that flashes while it is pressed deepest.
// Play makes the ring white and clear, then every 2 * moveTime + interval seconds the hand
// scales to 0.9 and back (moveTime each way) while, after 0.65 * moveTime, the ring's alpha goes
// to 1 and back (0.35 * moveTime each way); both ease in and out.

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/tutorial/TutorialItem.h"

namespace Zelvic::UI {

class Tutorial_TapToPlay : public TutorialItem {
public:
    static constexpr float PressedScale = 0.9f;

    engine::Ref<engine::ui::RectTransform> hand;
    engine::Ref<engine::ui::Image> circle;
    float moveTime = 0;  // seconds
    float interval = 0;

    void Play() override;

private:
    void RunCycle();
};

}  // namespace Zelvic::UI
