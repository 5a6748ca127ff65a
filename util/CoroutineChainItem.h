#pragma once
// CoroutineChainItem: a CoroutineItem linked into a chain, where each routine starts when the
// one before it has ended.
//
//   auto head = std::make_shared<CoroutineChainItem>(owner, Press(), true);   // starts now
//   head->Then(slide)->Then(release);   // slide runs after Press, release after slide
//
// Then stops the item it is given (its maker may have started it), copies it (same owner and
// routine, not running) and hangs the copy behind this item, replacing any earlier successor; it
// returns the copy, so the next Then continues the chain. Stopping an item stops its run and its
// wait for the end, so nothing behind it starts. An item holds its successor; a running item's
// run holds the rest of the chain, so the caller need not keep the items.

#include <memory>

#include "util/CoroutineItem.h"

class CoroutineChainItem : public CoroutineItem,
                           public std::enable_shared_from_this<CoroutineChainItem> {
public:
    // `head` true starts the item at once (the head of a chain).
    CoroutineChainItem(engine::Behaviour& owner, std::shared_ptr<StepRoutine> routine, bool head);
    CoroutineChainItem(engine::Behaviour& owner, StepRoutine routine, bool head);
    // Same owner and routine, not running, with no successor and no parent.
    explicit CoroutineChainItem(const CoroutineItem& coroutineItem);
    CoroutineChainItem(const CoroutineChainItem& coroutineItem)
        : CoroutineItem(coroutineItem), std::enable_shared_from_this<CoroutineChainItem>() {}

    // Runs the routine to its end, then starts the successor, if any.
    void Start() override;
    std::shared_ptr<CoroutineChainItem> Then(const std::shared_ptr<CoroutineItem>& nextCoroutine);
    void Inherit(const std::shared_ptr<CoroutineChainItem>& parrent) { parrentCoroutine = parrent; }

    // The item before this one (empty for a head, or once it is gone).
    std::shared_ptr<CoroutineChainItem> ParrentCoroutine() const { return parrentCoroutine.lock(); }
    std::shared_ptr<CoroutineChainItem> NextCoroutine() const { return _link->next; }

private:
    // The successor, shared with this item's runs, which start it when the routine ends.
    struct Link {
        std::shared_ptr<CoroutineChainItem> next;
    };
    static engine::Routine RunThenNext(std::shared_ptr<StepRoutine> routine,
                                       std::shared_ptr<Link> link);

    std::shared_ptr<Link> _link = std::make_shared<Link>();
    std::weak_ptr<CoroutineChainItem> parrentCoroutine;
};
