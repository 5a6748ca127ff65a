#pragma once
// StageDemoState: marks stages on the stage-progress form as the player taps, and adds a coin
// for every frame of a hold.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/State.h"

class StageProgress;

class StageDemoState : public State {
public:
    // The stage-progress form; found among the loaded scenes at the start.
    engine::Ref<StageProgress> stageProgress;
    int stage = 0;       // the stage in progress, counted from 1
    float progress = 0;  // set to 0 at the start, not used otherwise

    void DoContinue();

protected:
    void OnStart() override;
    void OnEnd() override;

private:
    void DoEndStage();
    void DoHold();
    void DoHoldEnd();
    void FindStageProgress();

    engine::EventToken _tap;
    engine::EventToken _hold;
    engine::EventToken _holdEnd;
};
