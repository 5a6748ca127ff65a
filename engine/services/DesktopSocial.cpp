/*
 * Holds init callbacks until a later Pump marks the service initialised and runs them.
 */
#include "engine/services/DesktopSocial.h"

namespace engine {

void DesktopSocial::DoInit(std::function<void()> onInitComplete) {
    if (onInitComplete) _pending.push_back(std::move(onInitComplete));
    _initializing = true;
}

void DesktopSocial::Pump(double) {
    if (!_initializing) return;
    _initializing = false;
    _initialized = true;
    // Emptied before the calls, so a callback may queue another init.
    auto callbacks = std::move(_pending);
    _pending.clear();
    for (auto& callback : callbacks) callback();
}

}  // namespace engine
