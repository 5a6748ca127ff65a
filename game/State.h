#pragma once
// State: the game-wide screen state machine, and the base of its states.
//
// The machine's members are static: one current state for the whole game. A state is started
// by naming its class; every start creates a new object of that class, so nothing of a state
// survives from one start to the next. Pause parks the current state and starts another on
// top of it; Resume brings the parked one back (the one on top is dropped without OnEnd).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/WorldEvent.h"
#include "game/StateParams.h"

class State : public std::enable_shared_from_this<State> {
public:
    virtual ~State() = default;

    static inline std::shared_ptr<State> CurState;
    // Its listeners belong to the world they subscribed in and go with it.
    static inline engine::WorldEvent<> OnStateChanged;
    static bool IsPause() { return _isPause; }

    template <class T>
    static void Start(const StateParams* param = nullptr) {
        static_assert(std::is_base_of_v<State, T>);
        StartWith([] { return std::shared_ptr<State>(new T()); }, param);
    }
    template <class T>
    static void Start(const StateParams& param) {
        Start<T>(&param);
    }
    template <class T>
    static void Pause(const StateParams* param = nullptr) {
        ParkCurrent();
        Start<T>(param);
    }
    template <class T>
    static void Pause(const StateParams& param) {
        Pause<T>(&param);
    }
    static void Resume();

    // The debug overlay's button: top-left, 300 x 100 pixels, text size 40, labelled with the
    // current state's name or "No State". Works only while the debug overlay draws.
    static void DrawDebugHelper();
    // The state's text: its class name.
    virtual std::string ToString() const;
    // The label of the debug button.
    static std::string CurrentText();

    virtual void SetParametrs(const StateParams& stateParams) {}

    // Back to an empty machine (tests).
    static void ResetMachine();

protected:
    State() = default;
    // A listener that calls `method` on this state while the machine still holds it: a state
    // dropped by Resume (which gets no OnEnd) or ended leaves listeners that do nothing.
    template <class S>
    std::function<void()> Guarded(void (S::*method)()) {
        return [weak = weak_from_this(), method] {
            if (auto self = weak.lock()) (static_cast<S*>(self.get())->*method)();
        };
    }
    virtual void OnStart() {}
    virtual void OnEnd() {}
    virtual void OnPause() {}
    virtual void OnResume() {}

private:
    static void StartWith(const std::function<std::shared_ptr<State>()>& create,
                          const StateParams* param);
    static void ParkCurrent();
    static inline bool _isPause = false;
    static inline std::shared_ptr<State> _saved;
};
