// The game states: start, stage demo, win, lose and end of game.

#include <fmt/core.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Scheduler.h"
#include "game/EndOfGame.h"
#include "game/LoseState.h"
#include "game/StageDemoState.h"
#include "game/StartNewGame.h"
#include "game/WinState.h"
#include "player/InputController.h"
#include "save/SLS.h"
#include "services/AnalyticsHelper.h"
#include "ui/MenuUI.h"
#include "ui/StageProgress.h"

// ---- StartNewGame ----

void StartNewGame::OnStart() {
    AnalyticsHelper::StartLevel();
    InputController* input = InputController::Instance();
    // Guarded keeps only a weak reference to the state, which works here because the machine has
    // already put the object in a shared_ptr before OnStart runs.
    _tap = input->OnTap.Subscribe(Guarded(&StartNewGame::DoContinue));
    input->SetInteractable(true);
}

void StartNewGame::DoContinue() {
    InputController::Instance()->SetInteractable(false);
    // Start runs this state's OnEnd and drops the machine's reference to it; the Guarded
    // listener's lock keeps the object alive until this call returns. StageDemoState's OnStart,
    // run inside the same call, switches input back on.
    State::Start<StageDemoState>();
}

void StartNewGame::OnEnd() {
    if (InputController* input = InputController::Instance()) input->OnTap.Unsubscribe(_tap);
}

// ---- StageDemoState ----

void StageDemoState::FindStageProgress() {
    // The state is created with no arguments; the form lives in the interface scene.
    if (engine::World* world = engine::World::Current())
        if (StageProgress* form = world->FindFirst<StageProgress>(true)) stageProgress = form;
    if (!stageProgress)
        engine::Log::Warning(
            "StageDemoState: no StageProgress form in the loaded scenes; stages are not shown");
}

void StageDemoState::OnStart() {
    FindStageProgress();
    progress = 0;
    InputController* input = InputController::Instance();
    _tap = input->OnTap.Subscribe(Guarded(&StageDemoState::DoEndStage));
    input->SetInteractable(true);
    stage = 1;
    if (stageProgress) {
        stageProgress->Reset();
        stageProgress->Show();
    }
}

void StageDemoState::DoEndStage() {
    // Switches input off until DoContinue turns it on again: the first tap reports stage 1,
    // DoContinue makes it 2, and the next tap reports 2.
    InputController::Instance()->SetInteractable(false);
    if (stageProgress) stageProgress->EndStage(stage);
}

void StageDemoState::DoContinue() {
    stage += 1;
    InputController* input = InputController::Instance();
    input->SetInteractable(true);
    // Subscribed once each: a second DoContinue must not leave a listener that OnEnd cannot remove.
    input->OnHoldEnd.Unsubscribe(_holdEnd);
    input->OnHold.Unsubscribe(_hold);
    input->OnTap.Unsubscribe(_tap);
    // The hold listeners are added only here, not in OnStart, so holds earn nothing during stage
    // 1.
    _holdEnd = input->OnHoldEnd.Subscribe(Guarded(&StageDemoState::DoHoldEnd));
    _hold = input->OnHold.Subscribe(Guarded(&StageDemoState::DoHold));
    _tap = input->OnTap.Subscribe(Guarded(&StageDemoState::DoEndStage));
}

void StageDemoState::DoHold() {
    auto& coins = SLS::Data().Game.Coins;
    // One coin per OnHold raise, with no scaling by time: 30 raises add 30 coins.
    coins.SetValue(coins.Value() + 1);
}

void StageDemoState::DoHoldEnd() {}

void StageDemoState::OnEnd() {
    // Hidden before the input check, so the form goes away even when there is no input controller
    // left.
    if (stageProgress) stageProgress->Hide();
    InputController* input = InputController::Instance();
    if (!input) return;
    input->SetInteractable(false);
    input->OnHoldEnd.Unsubscribe(_holdEnd);
    input->OnHold.Unsubscribe(_hold);
    input->OnTap.Unsubscribe(_tap);
}

// ---- WinState ----

void WinState::OnStart() {
    auto& level = SLS::Data().Game.Level;
    // Happens once per start of this state, and before CompleteLevel: a win at level 3 has already
    // stored 4 when that call is made.
    level.SetValue(level.Value() + 1);
    AnalyticsHelper::CompleteLevel();
}

void WinState::DoClose(Zelvic::UI::UIBehaviour*) {
    State::Start<EndOfGame>();
}

// ---- EndOfGame ----

void EndOfGame::OnStart() {
    State::OnStart();
    // Captures nothing, so it does not depend on this state object still being alive when the
    // delay ends; it replaces whatever state is current by then.
    auto restart = [] { State::Start<StartNewGame>(); };
    if (MenuUI* hub = MenuUI::Instance()) {
        hub->After(RestartDelay, restart);
        return;
    }
    // Without a menu hub (a scene that has none) the shared scheduler hosts the action.
    engine::Log::Warning("EndOfGame: no menu hub to host the restart; the scheduler runs it");
    engine::Scheduler::After(RestartDelay, restart);
}
