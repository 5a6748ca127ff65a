/*
 * Keeps one process-wide pause flag and raises its event on real changes only.
 */
#include "engine/services/AppPause.h"

namespace engine {
namespace {

struct PauseState {
    bool paused = false;
    Event<bool> changed;
};

PauseState& State() {
    static PauseState state;
    return state;
}

}  // namespace

bool AppPause::Paused() {
    return State().paused;
}
Event<bool>& AppPause::Changed() {
    return State().changed;
}

void AppPause::Set(bool paused) {
    PauseState& s = State();
    if (s.paused == paused) return;
    // Stored first, so a listener reading Paused() sees the new state.
    s.paused = paused;
    s.changed.Raise(paused);
}

}  // namespace engine
