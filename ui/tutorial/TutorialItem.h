#pragma once
// TutorialItem: a tutorial hint, a form that plays an animation. The base Play only shows the
// form; every concrete item shows itself first and then starts its animation, with routines
// hosted by the item, so hiding the item ends them and the next Play starts afresh. A Play while
// the item is still playing (a restart, a level change before the first press) restarts it: the
// running animation stops first, so two never run on the same hand at once.

#include "ui/forms/UIBehaviour.h"

namespace Zelvic::UI {

class TutorialItem : public UIBehaviour {
public:
    virtual void Play() { Show(); }

protected:
    // Stops the animation under way, if any, and shows the item: the first step of every Play.
    void StartOver() {
        StopAllRoutines();
        Show();
    }
};

}  // namespace Zelvic::UI
