/*
 * Fills a row of star images up to a given count by swapping sprites, skipping unset entries.
 */
#include "ui/StarsUI.h"

#include "engine/content/ComponentRegistry.h"

using Zelvic::UI::StarsUI;

BL_REGISTER_COMPONENT(StarsUI, t) {
    t.Base<Zelvic::UI::UIBehaviour>();
    t.Field("stars", &StarsUI::stars);
    t.Field("starIcon", &StarsUI::starIcon);
    t.Field("starBackgroundIcon", &StarsUI::starBackgroundIcon);
    t.Operation("SetCount", &StarsUI::SetCount);
}

namespace Zelvic::UI {

void StarsUI::SetCount(int count) {
    for (size_t i = 0; i < stars.size(); ++i)
        if (engine::ui::Image* star = stars[i].Get())
            star->SetSprite(static_cast<int>(i) < count ? starIcon : starBackgroundIcon);
}

}  // namespace Zelvic::UI
