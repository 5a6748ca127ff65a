#pragma once
// LoseState: the level is lost; it stays until something else starts a state.

#include "game/State.h"

namespace Zelvic::UI {
class UIBehaviour;
}

class LoseState : public State {
public:
    void DoClose(Zelvic::UI::UIBehaviour* uiBehaviour) {}

protected:
    void OnStart() override {}
};
