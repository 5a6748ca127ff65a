#pragma once
// Routine: a timed routine written as a C++20 coroutine.
//
//   engine::Routine Blink(Light& l) {
//       while (true) { l.SetEnabled(!l.Enabled()); co_await engine::WaitSeconds(0.5f); }
//   }
//   StartRoutine(Blink(light));          // hosted by a behaviour
//   engine::Scheduler::Run(Blink(l), "tag");  // on the shared scheduler
//
// A Routine does nothing until it is started; starting runs its first step at once, inside the
// start call, up to its first co_await. Waits resume in the "routines" phase of a later frame:
//  - co_await NextFrame()            the next frame;
//  - co_await WaitSeconds(s)         the first frame at which s seconds of scaled time have
//                                    passed (never the same frame; stands still at time scale 0);
//  - co_await WaitUnscaledSeconds(s) the same in unscaled time;
//  - co_await WaitUntil(pred)        the first frame at which pred() is true (checked each frame);
//  - co_await otherRoutine           runs the other routine inside this one and continues the
//                                    moment it ends.
// Stopping a routine destroys its coroutine frame (locals are destroyed; nothing after the
// current co_await runs). A routine stopped while it is running ends at its next co_await.
// A waiting routine allocates nothing per frame.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
struct RoutineEntry;
}

class Routine {
public:
    struct promise_type {
        detail::RoutineEntry* entry = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Gives up ownership of the coroutine frame (the runner takes it).
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it as a child of the awaiting routine.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        return SuspendParent(parent.promise().entry, parent);
    }
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : _handle(h) {}
    std::coroutine_handle<> SuspendParent(detail::RoutineEntry* entry,
                                          std::coroutine_handle<> parent) noexcept;
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Awaitables. Only valid inside a Routine.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    explicit WaitSeconds(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitUnscaledSeconds {
    explicit WaitUnscaledSeconds(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
    uint64_t id = 0;
    bool Valid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
