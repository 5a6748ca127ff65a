#pragma once
// WorldEvent<Args...>: an Event with a program-wide name (a static member of a game class) whose
// listeners belong to the world that is current when they subscribe (World::Current()). Each
// world has its own list, dropped with the world, so a second world in the same process starts
// with no listeners. Raising, unsubscribing and clearing act on the current world's list; with
// no current world they do nothing (and subscribing returns an invalid token).

#include <memory>

#include "engine/core/Event.h"

namespace engine {

namespace detail {
// The current world's value under `key`; when there is none, the result of `make` (kept), or
// nullptr when `make` is null. nullptr without a current world.
std::shared_ptr<void> CurrentWorldLocal(const void* key, std::shared_ptr<void> (*make)());
}  // namespace detail

template <class... Args>
class WorldEvent {
public:
    using Listener = typename Event<Args...>::Listener;

    EventToken Subscribe(Listener listener) {
        auto event = Find(true);
        return event ? event->Subscribe(std::move(listener)) : EventToken{};
    }
    void Unsubscribe(EventToken token) {
        if (auto event = Find(false)) event->Unsubscribe(token);
    }
    void Clear() {
        if (auto event = Find(false)) event->Clear();
    }
    size_t ListenerCount() const {
        auto event = Find(false);
        return event ? event->ListenerCount() : 0;
    }
    void Raise(Args... args) const {
        if (auto event = Find(false)) event->Raise(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    std::shared_ptr<Event<Args...>> Find(bool create) const {
        auto make = +[]() -> std::shared_ptr<void> { return std::make_shared<Event<Args...>>(); };
        return std::static_pointer_cast<Event<Args...>>(
            detail::CurrentWorldLocal(this, create ? make : nullptr));
    }
};

}  // namespace engine
