#pragma once
// PersistentEvent<Args...>: an Event that also holds listeners wired in a scene file.
//
// A wired listener names an object of the file, a component type on it and one of that
// type's bindable operations, with fixed arguments:
//   "onClick": [{"object": 7, "component": "GameC", "operation": "Restart", "args": []}]
// "node": "Path/Below" (optional) names a descendant of the object instead, such as a model's
// node.
// When the wired call gives no arguments and the operation takes the event's own arguments,
// the raised values are passed instead (a slider's value, say). Raised references reach the
// operation as the same target: an event of (Ref<Collider>, float) wired to
// `void TurnPlayer(engine::Ref<engine::Collider> other, float angle)` hands over the collider
// itself, and a target that is gone by then reads as an empty Ref. Invoke calls the wired
// listeners first, in file order, then the listeners subscribed in code. A wired listener
// whose object is gone or lacks the component is skipped with a log line.

#include <string>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Value.h"

namespace engine {

struct PersistentCall {
    Ref<SceneObject> target;
    std::string component;
    std::string operation;
    std::vector<Value> args;
};

// Calls one wired listener with `raised` as the arguments when the call has none of its own.
void InvokePersistentCall(const PersistentCall& call, const std::vector<Value>& raised);

template <class... Args>
class PersistentEvent {
public:
    EventToken AddListener(typename Event<Args...>::Listener listener) {
        return _runtime.Subscribe(std::move(listener));
    }
    void RemoveListener(EventToken token) { _runtime.Unsubscribe(token); }
    void RemoveAllListeners() { _runtime.Clear(); }

    void Invoke(Args... args) const {
        if (!_calls.empty()) {
            const std::vector<Value> raised{ArgToValue(args)...};
            const auto calls = _calls;  // a listener may rewire this event
            for (const auto& call : calls) InvokePersistentCall(call, raised);
        }
        _runtime.Raise(args...);
    }

    std::vector<PersistentCall>& Calls() { return _calls; }
    const std::vector<PersistentCall>& Calls() const { return _calls; }
    size_t RuntimeListenerCount() const { return _runtime.ListenerCount(); }

private:
    template <class A>
    static Value ArgToValue(const A& arg) {
        if constexpr (detail::IsRef<std::decay_t<A>>::value) {
            // By handle: the operation reads back exactly this object or component.
            const auto* target = dynamic_cast<const Object*>(arg.Get());
            return target ? Value(detail::HandleId(*target)) : Value(nullptr);
        } else {
            const NoIdWriter noIds;
            return FieldCodec<std::decay_t<A>>::Write(arg, noIds);
        }
    }
    std::vector<PersistentCall> _calls;
    Event<Args...> _runtime;
};

// Scene-file codec for wired listeners.
namespace detail {
std::string CheckPersistentCalls(const Value& v);
std::string CheckPersistentCallRefs(const Value& v, const RefResolver& r);
std::string CheckPersistentCallTargets(const Value& v, const RefResolver& r);
std::vector<PersistentCall> ReadPersistentCalls(const Value& v, const RefResolver& r);
Value WritePersistentCalls(const std::vector<PersistentCall>& calls, const RefWriter& w);
}  // namespace detail

template <class... Args>
struct FieldCodec<PersistentEvent<Args...>> {
    static std::string Check(const Value& v) { return detail::CheckPersistentCalls(v); }
    static std::string CheckRefs(const Value& v, const RefResolver& r) {
        return detail::CheckPersistentCallRefs(v, r);
    }
    static std::string CheckTargets(const Value& v, const RefResolver& r) {
        return detail::CheckPersistentCallTargets(v, r);
    }
    static void Read(PersistentEvent<Args...>& f, const Value& v, const RefResolver& r) {
        f.Calls() = detail::ReadPersistentCalls(v, r);
    }
    static Value Write(const PersistentEvent<Args...>& f, const RefWriter& w) {
        return detail::WritePersistentCalls(f.Calls(), w);
    }
};

}  // namespace engine
