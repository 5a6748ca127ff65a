#pragma once
// WinState: the level is won: raise the stored level, report the completion.

#include "game/State.h"

namespace Zelvic::UI {
class UIBehaviour;
}

class WinState : public State {
public:
    // In the shape of a form's OnClose listener: on to the end of the game.
    void DoClose(Zelvic::UI::UIBehaviour* uiBehaviour);

protected:
    void OnStart() override;
};
