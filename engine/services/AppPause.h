#pragma once
// AppPause: whether the app is paused (its window minimised, or sent to the background), for the
// services that want to know (the ad SDK). ServicesSystem sets it from the window's events, once
// a frame after the frame's input; Changed is raised on every change, on the main thread.

#include "engine/core/Event.h"

namespace engine {

class AppPause {
public:
    static bool Paused();
    // Raised with the new state; listeners may do anything but call Set.
    static Event<bool>& Changed();
    // Sets the state (the services system, and tests); raises Changed when it changes.
    static void Set(bool paused);
};

}  // namespace engine
