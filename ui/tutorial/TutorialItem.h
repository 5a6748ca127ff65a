#pragma once
// TutorialItem: a tutorial hint, a form that plays an animation. The base Play only shows the
// form; every concrete item shows itself first and then starts its animation, with routines
// hosted by the item, so hiding the item ends them and the next Play starts afresh.

#include "ui/forms/UIBehaviour.h"

namespace Zelvic::UI {

class TutorialItem : public UIBehaviour {
public:
    virtual void Play() { Show(); }
};

}  // namespace Zelvic::UI
