/*
 * Runs routines one after another by wrapping each in an engine routine that drives it to its end
 * and then starts the successor held in a shared link.
 */
#include "util/CoroutineChainItem.h"

CoroutineChainItem::CoroutineChainItem(engine::Behaviour& owner,
                                       std::shared_ptr<StepRoutine> routine, bool head)
    : CoroutineItem(owner, std::move(routine), false) {
    // The qualified call makes plain that no override in a derived class can run during
    // construction.
    if (head) CoroutineChainItem::Start();
}

CoroutineChainItem::CoroutineChainItem(engine::Behaviour& owner, StepRoutine routine, bool head)
    : CoroutineChainItem(owner, std::make_shared<StepRoutine>(std::move(routine)), head) {}

CoroutineChainItem::CoroutineChainItem(const CoroutineItem& coroutineItem)
    : CoroutineItem(coroutineItem) {}

engine::Routine CoroutineChainItem::RunThenNext(std::shared_ptr<StepRoutine> routine,
                                                std::shared_ptr<Link> link) {
    co_await StepRoutine::Drive(routine);
    // The link is read only now, so a successor hung on while the routine was running still
    // starts.
    if (link->next) link->next->Start();
}

void CoroutineChainItem::Start() {
    if (engine::Behaviour* o = owner.Get())
        coroutine = o->StartRoutine(RunThenNext(routine, _link));
}

std::shared_ptr<CoroutineChainItem> CoroutineChainItem::Then(
    const std::shared_ptr<CoroutineItem>& nextCoroutine) {
    // The copy shares the same StepRoutine, so the original run must end before the copy can drive
    // it.
    nextCoroutine->Stop();
    auto next =
        std::make_shared<CoroutineChainItem>(static_cast<const CoroutineItem&>(*nextCoroutine));
    _link->next = next;
    next->Inherit(weak_from_this().lock());
    return next;
}
