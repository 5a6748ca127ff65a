#pragma once
// EndOfGame: leads back to the start state 0.1 s of game time later.

#include "game/State.h"

class EndOfGame : public State {
public:
    static constexpr float RestartDelay = 0.1f;

protected:
    void OnStart() override;
};
