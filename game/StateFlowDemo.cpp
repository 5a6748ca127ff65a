/*
 * Drives a sample scene by polling: each frame Update looks at the current state and at how many
 * stages show their done sprite, and after a pause moves the flow on. Both pauses share the
 * _waiting timer, which returns to zero after each one. Listeners for state changes and coins keep
 * the two labels up to date between those steps. Start attaches them before Begin starts the first
 * state, and OnDestroy takes back the state listener and the debug drawer.
 */
#include "game/StateFlowDemo.h"

#include <fmt/core.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/DebugOverlay.h"
#include "game/EndOfGame.h"
#include "game/LoseState.h"
#include "game/StageDemoState.h"
#include "game/StartNewGame.h"
#include "game/WinState.h"
#include "player/InputController.h"
#include "save/SLS.h"
#include "ui/StageProgress.h"

void StateFlowDemo::Start() {
    _stateChanged = State::OnStateChanged.Subscribe([handle = engine::Ref<StateFlowDemo>(this)] {
        if (StateFlowDemo* self = handle.Get()) self->ShowState();
    });
    // The save record outlives this component; the handle keeps the listener harmless after it.
    SLS::Data().Game.Coins.OnValueChanged.Subscribe(
        [handle = engine::Ref<StateFlowDemo>(this)](const int& c) {
            if (StateFlowDemo* self = handle.Get()) self->ShowCoins(c);
        });
    _drawer = engine::ui::DebugOverlay::AddDrawer([] { State::DrawDebugHelper(); });
    // Shows the stored count at once, so the label need not wait for the first change.
    ShowCoins(SLS::Data().Game.Coins.Value());
    Begin();
}

void StateFlowDemo::OnDestroy() {
    State::OnStateChanged.Unsubscribe(_stateChanged);
    engine::ui::DebugOverlay::RemoveDrawer(_drawer);
}

void StateFlowDemo::Begin() {
    // Drops a half-run pause and the old stage count, which would otherwise hide the new game's
    // first finished stage.
    _waiting = 0;
    _lastDoneStages = 0;
    State::Start<StartNewGame>();
}

void StateFlowDemo::ContinueStage() {
    if (auto* demo = dynamic_cast<StageDemoState*>(State::CurState.get())) demo->DoContinue();
}

void StateFlowDemo::Win() {
    State::Start<WinState>();
}

void StateFlowDemo::Lose() {
    State::Start<LoseState>();
}

int StateFlowDemo::DoneStages() const {
    if (!stageProgress) return 0;
    int done = 0;
    for (const auto& stage : stageProgress->stages)
        if (stage.image && stage.image->sprite == stage.doneSprite) ++done;
    return done;
}

void StateFlowDemo::Update() {
    const bool inDemo = dynamic_cast<StageDemoState*>(State::CurState.get()) != nullptr;
    const bool inWin = dynamic_cast<WinState*>(State::CurState.get()) != nullptr;
    // _lastDoneStages is the count already acted on. With continueDelay 0.6 and frames of 0.25 s
    // the timer reads 0.25, 0.5, 0.75, so the third frame goes through.
    if (inDemo && DoneStages() > _lastDoneStages) {
        // A stage just ended: the next begins after a short pause, the win after the last.
        _waiting += engine::Time::DeltaTime();
        if (_waiting < continueDelay) return;
        _waiting = 0;
        // Counted again after the pause, so two stages that ended within it lead to one step, not
        // two.
        _lastDoneStages = DoneStages();
        if (stageProgress && _lastDoneStages >= static_cast<int>(stageProgress->stages.size())) {
            Win();
        } else {
            ContinueStage();
        }
    } else if (inWin) {
        _waiting += engine::Time::DeltaTime();
        if (_waiting < winCloseDelay) return;
        _waiting = 0;
        _lastDoneStages = 0;
        // inWin was tested on this same state above, so the cast holds.
        static_cast<WinState*>(State::CurState.get())->DoClose(nullptr);
    }
}

void StateFlowDemo::ShowState() {
    if (engine::ui::Text* label = stateLabel.Get()) label->SetText(State::CurrentText());
}

void StateFlowDemo::ShowCoins(int coins) {
    if (engine::ui::Text* label = coinsLabel.Get()) label->SetText(fmt::format("{}", coins));
}

BL_REGISTER_COMPONENT(StateFlowDemo, t) {
    t.Base<engine::Behaviour>();
    t.Field("stateLabel", &StateFlowDemo::stateLabel);
    t.Field("coinsLabel", &StateFlowDemo::coinsLabel);
    t.Field("stageProgress", &StateFlowDemo::stageProgress);
    t.Field("continueDelay", &StateFlowDemo::continueDelay);
    t.Field("winCloseDelay", &StateFlowDemo::winCloseDelay);
    t.Operation("Begin", &StateFlowDemo::Begin);
    t.Operation("ContinueStage", &StateFlowDemo::ContinueStage);
    t.Operation("Win", &StateFlowDemo::Win);
    t.Operation("Lose", &StateFlowDemo::Lose);
}
