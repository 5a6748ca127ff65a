#pragma once
// How collision information travels through scene events: a persistent event that carries a
// Collision hands its wired listeners the other shape, by handle like any raised reference, so
// an operation that takes a Ref<Collider> can listen to a collision event as it listens to a
// trigger event.
// An operation that takes a Collision reads one back with that shape and its body (no contact
// points: they belong to the step that reported them).

#include "engine/content/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace engine {

template <>
struct FieldCodec<Collision> {
    static std::string Check(const Value& v) { return FieldCodec<Ref<Collider>>::Check(v); }
    static void Read(Collision& f, const Value& v, const RefResolver& r) {
        Ref<Collider> other;
        FieldCodec<Ref<Collider>>::Read(other, v, r);
        f = Collision{};
        f.collider = other.Get();
        f.rigidBody = f.collider ? f.collider->AttachedRigidBody() : nullptr;
    }
    // By handle, as an event hands a raised reference over (PersistentEvent.h).
    static Value Write(const Collision& f, const RefWriter&) {
        return f.collider ? Value(detail::HandleId(*f.collider)) : Value(nullptr);
    }
};

}  // namespace engine
