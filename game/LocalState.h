#pragma once
// LocalState<T>: a state machine a component can own, with the operations of State; its states
// implement ISubState (T is ISubState or a type that implements it), and the optional
// interfaces only when they want the calls.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Event.h"
#include "game/DebugButton.h"
#include "game/ISubState.h"

template <class T>
class LocalState {
    static_assert(std::is_base_of_v<ISubState, T> || std::is_same_v<ISubState, T>);

public:
    std::shared_ptr<ISubState> CurState;
    engine::Event<> OnStateChanged;
    bool IsPause() const { return _isPause; }

    template <class T1>
    void Start(const StateParams* param = nullptr) {
        static_assert(std::is_base_of_v<T, T1> || std::is_same_v<T, T1>);
        if (CurState) CurState->OnEnd();
        auto state = std::make_shared<T1>();
        CurState = state;
        if (param)
            if (auto* withParams = dynamic_cast<ISubStateWithParams*>(CurState.get()))
                withParams->SetParametrs(*param);
        CurState->OnStart();
        OnStateChanged.Raise();
    }
    template <class T1>
    void Start(const StateParams& param) {
        Start<T1>(&param);
    }

    template <class T1>
    void Pause(const StateParams* param = nullptr) {
        if (CurState) {
            _saved = CurState;
            if (auto* withPause = dynamic_cast<ISubStateWithPause*>(_saved.get()))
                withPause->OnPause();
            _isPause = true;
            CurState.reset();
        }
        Start<T1>(param);
    }
    template <class T1>
    void Pause(const StateParams& param) {
        Pause<T1>(&param);
    }

    void Resume() {
        if (_saved) {
            CurState = std::move(_saved);
            _saved.reset();
            if (auto* withPause = dynamic_cast<ISubStateWithPause*>(CurState.get()))
                withPause->OnResume();
        }
        _isPause = false;
    }

    // The current state as a T1, or nullptr when it is not one.
    template <class T1>
    T1* GetInterface() const {
        return dynamic_cast<T1*>(CurState.get());
    }

    std::string ToString() const {
        return CurState ? DemangledName(typeid(*CurState)) : "No State";
    }
    void DrawDebugHelper() const { DrawDebugButton(ToString()); }

private:
    bool _isPause = false;
    std::shared_ptr<ISubState> _saved;
};
