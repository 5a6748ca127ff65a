#pragma once
// StateFlowDemo: drives the game states around one game in a sample scene. It starts
// StartNewGame, moves the stage demo on to the next stage a moment after each stage ends,
// wins after the last stage and closes the win a moment later, so the flow loops: start, taps
// through the stages, holds adding coins, win, end of game, start again. It shows the current
// state's name and the coins, and draws the state machine's debug button.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class StageProgress;

class StateFlowDemo : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Text> stateLabel;
    engine::Ref<engine::ui::Text> coinsLabel;
    engine::Ref<StageProgress> stageProgress;
    float continueDelay = 0.6f;  // seconds from a stage's end to the next stage
    float winCloseDelay = 1.5f;  // seconds the win state stays before it is closed

    // Bindable: start the flow again, or step it by hand.
    void Begin();
    void ContinueStage();
    void Win();
    void Lose();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowState();
    void ShowCoins(int coins);
    bool StageEnded() const;
    int DoneStages() const;

    engine::EventToken _stateChanged;
    int _drawer = 0;
    float _waiting = 0;
    int _lastDoneStages = 0;
};
