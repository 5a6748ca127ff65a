#pragma once
// Event<Args...>: a multicast callback.
// Listeners are called synchronously in subscription order. A raise calls exactly the
// listeners subscribed when it began: listeners added during a raise are first called by
// the next raise, and a listener removed during a raise is still called by that raise.
// Subscribe returns a token; Unsubscribe with it (unknown or stale tokens are ignored).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct EventToken {
    uint64_t id = 0;
    bool Valid() const { return id != 0; }
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    EventToken Subscribe(Listener listener) {
        auto next = std::make_shared<List>(_listeners ? *_listeners : List{});
        EventToken token{++_nextId};
        next->push_back({token.id, std::move(listener)});
        _listeners = std::move(next);
        return token;
    }

    void Unsubscribe(EventToken token) {
        if (!_listeners) return;
        auto next = std::make_shared<List>();
        next->reserve(_listeners->size());
        for (const auto& entry : *_listeners)
            if (entry.id != token.id) next->push_back(entry);
        _listeners = std::move(next);
    }

    void Clear() { _listeners.reset(); }
    size_t ListenerCount() const { return _listeners ? _listeners->size() : 0; }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = _listeners;  // fixed for this raise
        if (!snapshot) return;
        for (const auto& entry : *snapshot) entry.listener(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        uint64_t id;
        Listener listener;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> _listeners;
    uint64_t _nextId = 0;
};

}  // namespace engine
