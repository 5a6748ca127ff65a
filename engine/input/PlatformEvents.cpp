#include "engine/input/PlatformEvents.h"

#include "engine/core/Event.h"

namespace engine {
namespace {

// Event calls the listeners present when a dispatch began, so a listener may remove itself.
Event<const void*>& Listeners() {
    static Event<const void*> listeners;
    return listeners;
}

}  // namespace

int PlatformEvents::AddListener(Listener listener) {
    return static_cast<int>(Listeners().Subscribe(std::move(listener)).id);
}

void PlatformEvents::RemoveListener(int id) {
    if (id > 0) Listeners().Unsubscribe(EventToken{static_cast<uint64_t>(id)});
}

void PlatformEvents::Dispatch(const void* sdlEvent) {
    Listeners().Raise(sdlEvent);
}

}  // namespace engine
