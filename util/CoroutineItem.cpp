/*
 * Starts and stops a shared StepRoutine on its owner, which is looked up again on every call
 * because it may have gone since the last one.
 */
#include "util/CoroutineItem.h"

#include "engine/core/World.h"
#include "engine/routine/RoutineRunner.h"

CoroutineItem::CoroutineItem(engine::Behaviour& owner, std::shared_ptr<StepRoutine> routine,
                             bool start)
    : owner(&owner), routine(std::move(routine)) {
    if (start) CoroutineItem::Start();
}

CoroutineItem::CoroutineItem(engine::Behaviour& owner, StepRoutine routine, bool start)
    : CoroutineItem(owner, std::make_shared<StepRoutine>(std::move(routine)), start) {}

// The engine handle is left out, so stopping the copy cannot end the original's run.
CoroutineItem::CoroutineItem(const CoroutineItem& coroutineItem)
    : owner(coroutineItem.owner), routine(coroutineItem.routine) {}

void CoroutineItem::Start() {
    if (engine::Behaviour* o = owner.Get())
        coroutine = o->StartRoutine(StepRoutine::Drive(routine));
}

void CoroutineItem::Stop() {
    if (!coroutine.Valid()) return;
    if (engine::Behaviour* o = owner.Get()) o->StopRoutine(coroutine);
}

bool CoroutineItem::IsRunning() const {
    engine::Behaviour* o = owner.Get();
    // A finished run leaves its handle behind, so the runner has to be asked as well.
    return o && coroutine.Valid() && o->GetObject().GetWorld().Routines().IsRunning(coroutine);
}
