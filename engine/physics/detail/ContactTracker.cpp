/*
 * Compares the contacts Bullet reports after a step with those of the step before and turns the
 * differences into Enter, Stay and Exit events for behaviours. Collect reads the manifolds through
 * AddManifold, merges the results by pair key and walks them against _touching, which they then
 * replace. Dispatch delivers the queue afterwards, for each event first to the side of a, then to
 * that of b. Collect has to follow the step, because it uses velocities that PhysicsWorld::Step
 * saved beforehand. ColliderLeaving bypasses the queue, so its exits arrive during the removal
 * itself.
 */
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::physics_detail {
namespace {

// Solid shapes count as touching within this gap (Bullet keeps points a little apart);
// triggers only while they overlap.
constexpr float kTouchDistance = 0.01f;
constexpr float kTriggerDistance = 0.0f;

// Puts idA in the upper 32 bits and idB in the lower: ids 2 and 5 give 0x0000000200000005. The
// inner casts to uint32_t matter for negative ids, whose sign extension would otherwise overwrite
// the upper half.
uint64_t PairKey(int idA, int idB) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(idA)) << 32) | static_cast<uint32_t>(idB);
}

// The velocity of a world point carried by the collider (before the step when `before`).
btVector3 PointVelocity(const ColliderState& c, const btVector3& point, bool before) {
    // The downcast relies on isMover, which AddCollider sets from the collider's shape kind.
    if (c.isMover) return ToBt(static_cast<const CharacterMover*>(c.collider)->Velocity());
    const BodyState* body = c.body;
    if (!body) return {0, 0, 0};
    const btVector3 rel = point - body->rb->getCenterOfMassPosition();
    // After the step the solver has already changed a dynamic body's velocity, so the values saved
    // by Step are used. The spin adds angular x rel: (0, 2, 0) at rel (1, 0, 0) gives (0, 0, -2).
    if (before && body->Kind() == BodyKind::Dynamic)
        return body->linearBefore + body->angularBefore.cross(rel);
    return body->rb->getVelocityInLocalPoint(rel);
}

// Empty when the body sits on the collider's own object; DeliverSide would otherwise gather the
// same behaviours twice.
Ref<SceneObject> BodyObjectIfOther(const ColliderState& c) {
    if (!c.body) return {};
    SceneObject& owner = c.body->body->GetObject();
    if (&owner == &c.collider->GetObject()) return {};
    return Ref<SceneObject>(&owner);
}

}  // namespace

// While the manifolds are read, _touching and _approaching must still hold the last step's sorted
// lists, since AddManifold searches them. That is why the swaps come last.
void ContactTracker::Collect() {
    _fresh.clear();
    _approachingNext.clear();
    const int manifolds = _world.Bullet().getDispatcher()->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) AddManifold(i);
    MergeFresh();
    auto byKey = [](const Approach& x, const Approach& y) { return x.key < y.key; };
    std::sort(_approachingNext.begin(), _approachingNext.end(), byKey);

    // Both lists are sorted: walk them together.
    size_t i = 0, j = 0;
    // With last keys {3, 7} and fresh keys {3, 9} this queues Stay 3, Exit 7, Enter 9. An exit
    // carries the last step's pair, as there is no fresh one.
    while (i < _fresh.size() || j < _touching.size()) {
        if (j == _touching.size() || (i < _fresh.size() && _fresh[i].key < _touching[j].key)) {
            _queue.push_back({Kind::Enter, _fresh[i++]});
        } else if (i == _fresh.size() || _touching[j].key < _fresh[i].key) {
            _queue.push_back({Kind::Exit, _touching[j++]});
        } else {
            _queue.push_back({Kind::Stay, _fresh[i++]});
            ++j;
        }
    }
    std::swap(_touching, _fresh);
    std::swap(_approaching, _approachingNext);
}

// Several manifolds may join the same two colliders: one pair each, with their points.
void ContactTracker::MergeFresh() {
    // The stable sort keeps manifolds of one pair in the order they were read, so the first one
    // supplies the relative velocity and its points come first.
    std::stable_sort(_fresh.begin(), _fresh.end(),
                     [](const Pair& x, const Pair& y) { return x.key < y.key; });
    size_t out = 0;
    for (size_t i = 0; i < _fresh.size(); ++i) {
        if (out > 0 && _fresh[out - 1].key == _fresh[i].key) {
            Pair& into = _fresh[out - 1];
            // Points beyond kMaxPoints are dropped: a pair with 3 points merged with one of 4
            // takes a single point more.
            for (int k = 0; k < _fresh[i].count && into.count < kMaxPoints; ++k)
                into.points[static_cast<size_t>(into.count++)] =
                    _fresh[i].points[static_cast<size_t>(k)];
            continue;
        }
        if (out != i) _fresh[out] = _fresh[i];
        ++out;
    }
    _fresh.resize(out);
}

// Binary search, so _touching must stay sorted; the erase in ColliderLeaving keeps the order. The
// pointer is valid until the list changes.
const ContactTracker::Pair* ContactTracker::FindTouching(uint64_t key) const {
    auto it = std::lower_bound(_touching.begin(), _touching.end(), key,
                               [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != _touching.end() && it->key == key ? &*it : nullptr;
}

const ContactTracker::Approach* ContactTracker::FindApproach(uint64_t key) const {
    auto it = std::lower_bound(_approaching.begin(), _approaching.end(), key,
                               [](const Approach& p, uint64_t k) { return p.key < k; });
    return it != _approaching.end() && it->key == key ? &*it : nullptr;
}

void ContactTracker::AddManifold(int index) {
    const btPersistentManifold& m =
        *_world.Bullet().getDispatcher()->getManifoldByIndexInternal(index);
    const int n = m.getNumContacts();
    if (n == 0) return;
    // The first point decides the two colliders for the whole manifold.
    const btManifoldPoint& first = m.getContactPoint(0);
    ColliderState* c0 = _world.ColliderFor(m.getBody0(), first.m_index0);
    ColliderState* c1 = _world.ColliderFor(m.getBody1(), first.m_index1);
    if (!c0 || !c1 || c0 == c1) return;
    const bool trigger = c0->builtTrigger || c1->builtTrigger;
    const float limit = trigger ? kTriggerDistance : kTouchDistance;

    // Ordering by instance id gives a pair the same key whichever way round Bullet lists the
    // bodies.
    const bool swap = c1->collider->InstanceId() < c0->collider->InstanceId();
    ColliderState& a = swap ? *c1 : *c0;
    ColliderState& b = swap ? *c0 : *c1;
    const uint64_t key = PairKey(a.collider->InstanceId(), b.collider->InstanceId());

    Pair pair;
    for (int k = 0; k < n && pair.count < kMaxPoints; ++k) {
        const btManifoldPoint& p = m.getContactPoint(k);
        if (p.getDistance() > limit) continue;
        // Bullet's normal points from body 1 towards body 0; ours from b towards a.
        const glm::vec3 normal = ToGlm(p.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
        const glm::vec3 mid =
            (ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB())) * 0.5f;
        pair.points[static_cast<size_t>(pair.count++)] = {mid, normal, p.getDistance()};
    }
    const btVector3 at = first.getPositionWorldOnB();
    // Every point lies beyond the limit: the shapes are near but do not touch. The velocity of the
    // first such step is carried on from step to step, because the solver may already brake the
    // bodies in the following ones.
    if (pair.count == 0) {
        if (trigger) return;
        const Approach* seen = FindApproach(key);
        _approachingNext.push_back(
            {key, seen ? seen->velocity
                       : ToGlm(PointVelocity(a, at, true) - PointVelocity(b, at, true))});
        return;
    }
    pair.key = key;
    pair.a = a.ref;
    pair.b = b.ref;
    pair.idA = a.collider->InstanceId();
    pair.idB = b.collider->InstanceId();
    pair.trigger = trigger;
    pair.bodyObjectA = BodyObjectIfOther(a);
    pair.bodyObjectB = BodyObjectIfOther(b);
    // A new contact prefers the velocity remembered from the approach, then the one from before
    // this step. A pair that already touched reports its current velocity.
    const bool entering = !FindTouching(key);
    const Approach* approach = entering ? FindApproach(key) : nullptr;
    pair.relativeVelocity =
        approach ? approach->velocity
                 : ToGlm(PointVelocity(a, at, entering) - PointVelocity(b, at, entering));
    _fresh.push_back(pair);
}

// Works on a copy of the pairs and erases them from _touching before calling anyone. A handler
// that removes another collider can then neither disturb the loop nor cause the same exit twice,
// and the next Collect sees no pair to end.
void ContactTracker::ColliderLeaving(ColliderState& c) {
    const int id = c.collider->InstanceId();
    std::vector<Event> exits;
    auto leaving = [&](const Pair& p) { return p.idA == id || p.idB == id; };
    for (const Pair& p : _touching)
        if (leaving(p)) exits.push_back({Kind::Exit, p});
    if (exits.empty()) return;
    _touching.erase(std::remove_if(_touching.begin(), _touching.end(), leaving), _touching.end());
    // At once, while the leaving shape still exists (also inside another callback).
    for (const Event& e : exits) Deliver(e);
}

void ContactTracker::Dispatch() {
    const bool outer = !_dispatching;
    _dispatching = true;
    // A new epoch makes the receiver answers cached in the collider states stale.
    ++_epoch;
    // Handlers may append exits; copy each event before delivering it.
    for (size_t i = 0; i < _queue.size(); ++i) {
        const Event e = _queue[i];
        Deliver(e);
    }
    _queue.clear();
    if (outer) _dispatching = false;
}

void ContactTracker::Deliver(const Event& e) {
    // Either collider may have been destroyed since the event was queued; the event is then
    // dropped for both sides.
    if (!e.pair.a || !e.pair.b) return;
    if (e.kind != Kind::Stay) TraceEvent(e);
    DeliverSide(e, true);
    DeliverSide(e, false);
}

void ContactTracker::DeliverSide(const Event& e, bool sideA) {
    const Pair& p = e.pair;
    const Ref<Collider>& selfRef = sideA ? p.a : p.b;
    const Ref<Collider>& otherRef = sideA ? p.b : p.a;
    Collider* self = selfRef.Get();
    if (!self || !MayHaveReceivers(*self)) return;

    _receivers.clear();
    auto gather = [&](SceneObject& o) {
        // Skips objects of the unloading scene, while objects of other scenes still hear the exit.
        if (_unloading && o.GetScene() == _unloading) return;
        for (const auto& c : o.Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsActiveAndEnabled())
                _receivers.emplace_back(b);
    };
    gather(self->GetObject());
    if (SceneObject* bodyObject = (sideA ? p.bodyObjectA : p.bodyObjectB).Get())
        gather(*bodyObject);
    if (_receivers.empty()) return;
    // The member list is refilled by nested deliveries, so the loop below needs its own copy.
    const std::vector<Ref<Behaviour>> receivers =
        _receivers;  // a handler may deliver nested events

    Collision collision;
    if (!p.trigger) {
        Collider* other = otherRef.Get();
        if (!other) return;
        collision.collider = other;
        collision.rigidBody = other->AttachedRigidBody();
        collision.thisCollider = self;
        // Each side sees its own velocity minus the other's. With a moving at (2, 0, 0) and b at
        // rest, a gets (2, 0, 0) and b gets (-2, 0, 0). Normals are flipped likewise, so they
        // point towards the receiver; exits carry no contacts.
        collision.relativeVelocity = sideA ? p.relativeVelocity : -p.relativeVelocity;
        if (e.kind != Kind::Exit)
            for (int i = 0; i < p.count; ++i) {
                ContactPoint cp = p.points[static_cast<size_t>(i)];
                if (!sideA) cp.normal = -cp.normal;
                collision.contacts.push_back(cp);
            }
    }
    for (const Ref<Behaviour>& ref : receivers) {
        Behaviour* b = ref.Get();
        Collider* other = otherRef.Get();
        // Checked again for each receiver, since an earlier handler may have destroyed or disabled
        // it or destroyed the other collider.
        if (!b || !other || !b->IsActiveAndEnabled()) continue;
        if (p.trigger) {
            switch (e.kind) {
                case Kind::Enter:
                    b->OnTriggerEnter(*other);
                    break;
                case Kind::Stay:
                    b->OnTriggerStay(*other);
                    break;
                case Kind::Exit:
                    b->OnTriggerExit(*other);
                    break;
            }
        } else {
            collision.collider = other;
            switch (e.kind) {
                case Kind::Enter:
                    b->OnCollisionEnter(collision);
                    break;
                case Kind::Stay:
                    b->OnCollisionStay(collision);
                    break;
                case Kind::Exit:
                    b->OnCollisionExit(collision);
                    break;
            }
        }
    }
}

// Most colliders (pieces, walls) have no behaviour to call; remember that per dispatch.
bool ContactTracker::MayHaveReceivers(Collider& c) {
    ColliderState* state = StateAccess::Of(c);
    // Without a state there is nowhere to cache the answer, so the caller does the full search.
    if (!state) return true;
    if (state->receiverEpoch != _epoch) {
        state->receiverEpoch = _epoch;
        state->hasReceivers = false;
        // Disabled behaviours count here as well, because one may be enabled later in the same
        // dispatch; DeliverSide does the exact filtering.
        auto any = [](const SceneObject& o) {
            for (const auto& comp : o.Components())
                if (dynamic_cast<const Behaviour*>(comp.get())) return true;
            return false;
        };
        state->hasReceivers =
            any(c.GetObject()) || (state->body && any(state->body->body->GetObject()));
    }
    return state->hasReceivers;
}

// Both refs are dereferenced unchecked: Deliver has tested them. It also holds back Stay events,
// so whatever is not Enter can be named an exit.
void ContactTracker::TraceEvent(const Event& e) const {
    Trace& trace = _world.GetWorld().GetTrace();
    if (!trace.Enabled()) return;
    // Nobody hears the exits of a scene that unloads itself: they are not worth a line either.
    if (_unloading && e.pair.a->GetObject().GetScene() == _unloading &&
        e.pair.b->GetObject().GetScene() == _unloading)
        return;
    const char* name = e.pair.trigger
                           ? (e.kind == Kind::Enter ? "trigger_enter" : "trigger_exit")
                           : (e.kind == Kind::Enter ? "collision_enter" : "collision_exit");
    const Time& time = _world.GetWorld().GetTime();
    trace.Emit(time.FrameCount(), time.ScaledTime(), name,
               Value::MakeObject(
                   {{"a", e.pair.a->GetObject().Name()}, {"b", e.pair.b->GetObject().Name()}}));
}

void ContactTracker::AppendDebugContacts(PhysicsDebugData& out) const {
    // Shows the points of the last Collect, with normals from b towards a.
    for (const Pair& pair : _touching)
        for (int i = 0; i < pair.count; ++i)
            out.contacts.push_back({pair.points[static_cast<size_t>(i)].point,
                                    pair.points[static_cast<size_t>(i)].normal});
}

}  // namespace engine::physics_detail
