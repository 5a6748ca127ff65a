/*
 * Forwards static calls to the RoutineRunner of the current world, so a world must exist before
 * any of them. Delayed actions are small coroutines started through the same Run path.
 */
#include "engine/routine/Scheduler.h"

#include "engine/core/Contract.h"

#include "engine/core/World.h"
#include "engine/routine/RoutineRunner.h"

namespace engine {
namespace {

RoutineRunner& Runner() {
    World* world = World::Current();
    BL_REQUIRE(world, "the Scheduler used without a world");
    return world->Routines();
}

}  // namespace

// Both parameters are taken by value because the coroutine outlives the call: a reference would
// dangle by the time the wait ends.
Routine DelayedAction(float seconds, std::function<void()> action) {
    co_await WaitSeconds(seconds);
    action();
}

Routine NextFrameAction(std::function<void()> action) {
    co_await NextFrame();
    action();
}

RoutineHandle Scheduler::Run(Routine routine, std::string tag) {
    // The null host leaves the routine's life tied to no component; it runs until it ends, is
    // killed or the runner goes.
    return Runner().Start(std::move(routine), nullptr, std::move(tag));
}
void Scheduler::Kill(RoutineHandle handle) {
    Runner().Stop(handle);
}
void Scheduler::KillAll(std::string_view tag) {
    Runner().StopAllTagged(tag);
}
bool Scheduler::IsRunning(RoutineHandle handle) {
    return Runner().IsRunning(handle);
}

RoutineHandle Scheduler::After(float seconds, std::function<void()> action, std::string tag) {
    return Run(DelayedAction(seconds, std::move(action)), std::move(tag));
}

RoutineHandle Scheduler::AfterNextFrame(std::function<void()> action, std::string tag) {
    return Run(NextFrameAction(std::move(action)), std::move(tag));
}

}  // namespace engine
