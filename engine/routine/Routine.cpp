/*
 * Connects suspended coroutines to the runner. Each await stores in the shared RoutineEntry which
 * frame to resume and what it waits for, and RoutineRunner later reads that to resume the leaf.
 * Awaiting a child moves the leaf down to it, and the child's end moves it back up.
 */
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineRunner.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A continuation exists only on a child, so finishing without one means the root has ended.
    if (p.continuation) {
        // A child ends: its parent continues at once, inside the same resume.
        if (p.entry) p.entry->leaf = p.continuation;
        return p.continuation;
    }
    // Only marks the end; the runner destroys the frame after resume() returns.
    if (p.entry) p.entry->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::SuspendParent(detail::RoutineEntry* entry,
                                               std::coroutine_handle<> parent) noexcept {
    promise_type& child = _handle.promise();
    child.entry = entry;
    child.continuation = parent;
    if (entry) entry->leaf = _handle;
    // Returning the handle starts the child at once, without a trip through the runner.
    return _handle;
}

namespace {

void SetWait(detail::RoutineEntry* e, std::coroutine_handle<> h, detail::WaitKind kind) {
    e->leaf = h;
    e->wait = kind;
    // Every wait lasts at least until the next frame's routine phase.
    e->wakeFrame = e->runner->NextFrameIndex();
}

}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    SetWait(h.promise().entry, h, detail::WaitKind::Frame);
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    auto* e = h.promise().entry;
    SetWait(e, h, detail::WaitKind::ScaledTime);
    e->wakeTime = e->runner->ScaledTime() + seconds;
}

void WaitUnscaledSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    auto* e = h.promise().entry;
    SetWait(e, h, detail::WaitKind::UnscaledTime);
    e->wakeTime = e->runner->UnscaledTime() + seconds;
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    auto* e = h.promise().entry;
    SetWait(e, h, detail::WaitKind::Predicate);
    // The pointer stays good because the WaitUntil object lives in the suspended frame until it
    // resumes.
    e->predicate = &predicate;
}

}  // namespace engine
