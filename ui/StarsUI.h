#pragma once
// StarsUI: a row of stars. SetCount(n) gives the first n stars (in list order) starIcon and the
// rest starBackgroundIcon; a count of 0 or less empties all, one above the list fills all.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "ui/forms/UIBehaviour.h"

namespace Zelvic::UI {

class StarsUI : public UIBehaviour {
public:
    std::vector<engine::Ref<engine::ui::Image>> stars;
    engine::ui::Sprite starIcon;
    engine::ui::Sprite starBackgroundIcon;

    void SetCount(int count);
};

}  // namespace Zelvic::UI
