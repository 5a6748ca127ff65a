#pragma once
// PlatformEvents: the raw SDL events of the live input pump, for engine modules that need
// them as they are (the interface overlay's text input). A listener receives a pointer to each
// SDL_Event the pump reads, before the input system handles it, on the main thread; it may
// not keep the pointer after the call. Replays deliver no raw events.

#include <functional>

namespace engine {

class PlatformEvents {
public:
    using Listener = std::function<void(const void* sdlEvent)>;
    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    static void Dispatch(const void* sdlEvent);
};

}  // namespace engine
