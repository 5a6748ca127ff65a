#pragma once
// StepRoutine: a timed routine that can be stopped and later continued from where it stopped.
//
// Written like an engine::Routine, with the engine's waits:
//   StepRoutine Blink(Image& i) { while (true) { i.Toggle(); co_await engine::WaitSeconds(0.5f); }
//   }
// (co_await engine::NextFrame(), WaitSeconds, WaitUnscaledSeconds, WaitUntil, or another
// StepRoutine, which runs inside this one). It does not run by itself: an engine routine made
// by StepRoutine::Drive runs it, resuming it at each wait. Stopping that engine routine leaves
// the StepRoutine where it was; driving it again continues at once after the wait it was in
// (that wait is not waited again). A finished StepRoutine does nothing when driven again.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/routine/Routine.h"

class StepRoutine {
public:
    enum class WaitKind { None, Frame, Seconds, UnscaledSeconds, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0;
        std::function<bool()> until;
        std::unique_ptr<StepRoutine> child;

        StepRoutine get_return_object() {
            return StepRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(engine::NextFrame) { return Pending(WaitKind::Frame); }
        std::suspend_always await_transform(engine::WaitSeconds w) {
            return Pending(WaitKind::Seconds, w.seconds);
        }
        std::suspend_always await_transform(engine::WaitUnscaledSeconds w) {
            return Pending(WaitKind::UnscaledSeconds, w.seconds);
        }
        std::suspend_always await_transform(engine::WaitUntil w) {
            until = std::move(w.predicate);
            return Pending(WaitKind::Until);
        }
        std::suspend_always await_transform(StepRoutine inner) {
            child = std::make_unique<StepRoutine>(std::move(inner));
            return Pending(WaitKind::Child);
        }

    private:
        std::suspend_always Pending(WaitKind kind, float s = 0) {
            wait = kind;
            seconds = s;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    StepRoutine() = default;
    StepRoutine(StepRoutine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    StepRoutine& operator=(StepRoutine&& other) noexcept;
    StepRoutine(const StepRoutine&) = delete;
    StepRoutine& operator=(const StepRoutine&) = delete;
    ~StepRoutine();

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }

    // An engine routine that runs `routine` from where it is to its end.
    static engine::Routine Drive(std::shared_ptr<StepRoutine> routine);

private:
    struct Wait {
        WaitKind kind = WaitKind::None;  // None: the routine has ended
        float seconds = 0;
        std::function<bool()> until;
    };
    explicit StepRoutine(Handle h) : _handle(h) {}
    // Runs to the next wait (of this routine or of the child it waits on) or to the end.
    Wait Advance();

    Handle _handle;
};
