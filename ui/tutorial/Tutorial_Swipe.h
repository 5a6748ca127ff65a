#pragma once
// Tutorial_Swipe: a hand that swipes from the centre to one side fading out, then reappears at
// the centre and swipes to the other side fading out, every moveTime seconds (ease-in-out, each
// half moveTime / 2).

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "ui/tutorial/TutorialItem.h"

namespace Zelvic::UI {

class Tutorial_Swipe : public TutorialItem {
public:
    engine::Ref<engine::ui::Image> hand;
    float moveTime = 0;  // seconds

    void Play() override;

private:
    void RunCycle();
};

}  // namespace Zelvic::UI
