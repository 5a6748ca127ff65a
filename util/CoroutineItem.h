#pragma once
// CoroutineItem: a handle on a timed routine run by a scene component (its owner).
//
// The routine is a StepRoutine, shared by the handle and its copies: a copy has the same owner
// and routine but is not running. Start asks the owner to run the routine (its first step runs at
// once); Stop ends that run, and a later Start continues the routine from where it stopped. The
// run ends with the owner's object (deactivated or destroyed). Handles are kept in shared_ptrs
// where chains are built (CoroutineChainItem, CoroutineUtil).

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "util/StepRoutine.h"

class CoroutineItem {
public:
    CoroutineItem(engine::Behaviour& owner, std::shared_ptr<StepRoutine> routine, bool start);
    CoroutineItem(engine::Behaviour& owner, StepRoutine routine, bool start);
    // Same owner and routine; the copy is not running.
    CoroutineItem(const CoroutineItem& coroutineItem);
    CoroutineItem& operator=(const CoroutineItem&) = delete;
    virtual ~CoroutineItem() = default;

    // Runs the routine on the owner (nothing when the owner is gone; an inactive owner logs and
    // starts nothing) and keeps the engine's handle.
    virtual void Start();
    // Ends the run, when one was started; the handle is kept.
    void Stop();

    // The engine's handle of the last run, invalid until started.
    engine::RoutineHandle Coroutine() const { return coroutine; }
    bool IsRunning() const;
    engine::Behaviour* Owner() const { return owner.Get(); }
    const std::shared_ptr<StepRoutine>& Routine() const { return routine; }

protected:
    engine::Ref<engine::Behaviour> owner;
    engine::RoutineHandle coroutine;
    std::shared_ptr<StepRoutine> routine;
};
