#pragma once
// StartNewGame: waits for a tap, then moves on to the stage demo.

#include "engine/core/Event.h"
#include "game/State.h"

class StartNewGame : public State {
protected:
    void OnStart() override;
    void OnEnd() override;

private:
    void DoContinue();
    engine::EventToken _tap;
};
