#pragma once
// Scheduler: the shared runner of routines that belong to no component. A routine may carry a
// tag (any string; the game makes tags unique per object with its instance id) and every
// routine of a tag can be killed at once. Routines run on the current world's runner, in
// start order with the component-hosted ones; the first step runs inside Run.

#include <functional>
#include <string>

#include "engine/routine/Routine.h"

namespace engine {

// The routines behind delayed actions: run `action` after `seconds` of scaled time, or in the
// next frame. Start them on the scheduler or on a behaviour.
Routine DelayedAction(float seconds, std::function<void()> action);
Routine NextFrameAction(std::function<void()> action);

class Scheduler {
public:
    static RoutineHandle Run(Routine routine, std::string tag = "");
    static void Kill(RoutineHandle handle);
    static void KillAll(std::string_view tag);
    static bool IsRunning(RoutineHandle handle);

    // Delayed actions: after `seconds` of scaled time, or in the next frame.
    static RoutineHandle After(float seconds, std::function<void()> action, std::string tag = "");
    static RoutineHandle AfterNextFrame(std::function<void()> action, std::string tag = "");
};

}  // namespace engine
