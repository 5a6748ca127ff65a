#pragma once
// The states of a LocalState<T> machine: plain objects implementing ISubState, and optionally
// ISubStateWithParams and ISubStateWithPause.

#include "game/StateParams.h"

class ISubState {
public:
    virtual ~ISubState() = default;
    virtual void OnStart() = 0;
    virtual void OnEnd() = 0;
};

class ISubStateWithParams {
public:
    virtual ~ISubStateWithParams() = default;
    virtual void SetParametrs(const StateParams& stateParams) = 0;
};

class ISubStateWithPause {
public:
    virtual ~ISubStateWithPause() = default;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
};
