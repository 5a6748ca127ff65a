/*
 * Swaps the game's one current state and keeps at most one parked beside it. StartWith ends the
 * old state, then creates and starts the new one; ParkCurrent and Resume move a state out of
 * CurState and back. OnStateChanged is raised for starts, not for resumes.
 */
#include "game/State.h"

#include "engine/core/Trace.h"
#include "game/DebugButton.h"

void State::StartWith(const std::function<std::shared_ptr<State>()>& create,
                      const StateParams* param) {
    if (CurState) CurState->OnEnd();
    CurState = create();
    // Parameters go in before OnStart, so OnStart can already use them.
    if (param) CurState->SetParametrs(*param);
    engine::Trace::Event("state_started",
                         engine::Value::MakeObject({{"state", CurState->ToString()}}));
    CurState->OnStart();
    OnStateChanged.Raise();
}

void State::ParkCurrent() {
    if (!CurState) return;
    // There is one slot: parking again replaces the state saved before.
    _saved = CurState;
    _saved->OnPause();
    _isPause = true;
    CurState.reset();
}

void State::Resume() {
    if (_saved) {
        CurState = std::move(_saved);
        _saved.reset();
        engine::Trace::Event("state_resumed",
                             engine::Value::MakeObject({{"state", CurState->ToString()}}));
        CurState->OnResume();
    }
    _isPause = false;
}

std::string State::ToString() const {
    return DemangledName(typeid(*this));
}

std::string State::CurrentText() {
    return CurState ? CurState->ToString() : "No State";
}

void State::DrawDebugHelper() {
    DrawDebugButton(CurrentText());
}

void State::ResetMachine() {
    CurState.reset();
    _saved.reset();
    _isPause = false;
    OnStateChanged.Clear();
}
