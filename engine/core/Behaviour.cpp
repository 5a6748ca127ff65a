/*
 * Ties a behaviour to its World: going live or not moves it in and out of the world's lists, and
 * its routines run in the world's runner with the behaviour as host.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/routine/Scheduler.h"

namespace engine {

void Behaviour::OnLiveChanged(bool live) {
    World& world = GetObject().GetWorld();
    if (live) {
        // Only started behaviours are in the update list; Start adds the others.
        if (_started) {
            world.RegisterLive(*this);
        } else {
            world.QueueStart(*this);
        }
        OnEnable();
    } else {
        // Runs before UnregisterLive, so the behaviour is still registered during OnDisable.
        OnDisable();
        world.UnregisterLive(*this);
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Looks at the object and not at the behaviour's own enabled flag.
    if (!GetObject().ActiveInHierarchy()) {
        Log::Warning("StartRoutine: object '" + Name() +
                     "' is inactive; the routine was not started");
        return {};
    }
    // `this` is the host by which StopAllRoutines finds the routine again.
    return GetObject().GetWorld().Routines().Start(std::move(routine), this, "");
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    GetObject().GetWorld().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    GetObject().GetWorld().Routines().StopAllHostedBy(*this);
}

RoutineHandle Behaviour::After(float seconds, std::function<void()> action) {
    return StartRoutine(DelayedAction(seconds, std::move(action)));
}

RoutineHandle Behaviour::AfterNextFrame(std::function<void()> action) {
    return StartRoutine(NextFrameAction(std::move(action)));
}

}  // namespace engine
