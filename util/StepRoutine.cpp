/*
 * Steps a suspended coroutine from one wait to the next and replays those waits on the engine's
 * scheduler. Drive loops on Advance, which resumes the coroutine and returns the wait that its
 * co_await left in the promise. Progress lives in the coroutine frame, which the owning
 * StepRoutine destroys.
 */
#include "util/StepRoutine.h"

StepRoutine& StepRoutine::operator=(StepRoutine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

StepRoutine::~StepRoutine() {
    if (_handle) _handle.destroy();
}

StepRoutine::Wait StepRoutine::Advance() {
    while (!Done()) {
        promise_type& p = _handle.promise();
        if (p.child) {
            // A nested wait surfaces through every level; this routine stays suspended until its
            // child reports None, then resumes within the same call.
            Wait inner = p.child->Advance();
            if (inner.kind != WaitKind::None) return inner;
            p.child.reset();
        }
        p.wait = WaitKind::None;
        _handle.resume();
        // Looping again after a Child wait starts the new child at once, without an engine wait in
        // between.
        if (_handle.done() || p.wait == WaitKind::Child) continue;
        return Wait{p.wait, p.seconds, std::move(p.until)};
    }
    return {};
}

engine::Routine StepRoutine::Drive(std::shared_ptr<StepRoutine> routine) {
    while (true) {
        Wait wait = routine->Advance();
        switch (wait.kind) {
            case WaitKind::None:
            case WaitKind::Child:
                co_return;
            case WaitKind::Frame:
                co_await engine::NextFrame();
                break;
            case WaitKind::Seconds:
                co_await engine::WaitSeconds(wait.seconds);
                break;
            case WaitKind::UnscaledSeconds:
                co_await engine::WaitUnscaledSeconds(wait.seconds);
                break;
            case WaitKind::Until:
                co_await engine::WaitUntil(std::move(wait.until));
                break;
        }
    }
}
