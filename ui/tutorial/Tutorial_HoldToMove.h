#pragma once
// Tutorial_HoldToMove: a hand that presses, drags to one side, to the other and back, and lets
// go, over and over. Each cycle lasts 2 * moveTime + 2 * pressTime, then rests `interval`:
// scale to 0.8 over pressTime (linear), horizontal pivot 0.5 -> 0 over moveTime / 2, 0 -> 1 over
// moveTime, 1 -> 0.5 over moveTime / 2 (ease-in-out), scale back to 1 over pressTime. The
// vertical pivot stays 0.5. A cycle of no length is logged and nothing is animated.

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "ui/tutorial/TutorialItem.h"

namespace Zelvic::UI {

class Tutorial_HoldToMove : public TutorialItem {
public:
    static constexpr float PressedScale = 0.8f;

    engine::Ref<engine::ui::RectTransform> hand;
    float moveTime = 0;  // seconds
    float pressTime = 0;
    float interval = 0;

    void Play() override;

private:
    void RunCycle();
};

}  // namespace Zelvic::UI
