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

uint64_t PairKey(int idA, int idB) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(idA)) << 32) | static_cast<uint32_t>(idB);
}

// The velocity of a world point carried by the collider (before the step when `before`).
btVector3 PointVelocity(const ColliderState& c, const btVector3& point, bool before) {
    if (c.isMover) return ToBt(static_cast<const CharacterMover*>(c.collider)->Velocity());
    const BodyState* body = c.body;
    if (!body) return {0, 0, 0};
    const btVector3 rel = point - body->rb->getCenterOfMassPosition();
    if (before && body->Kind() == BodyKind::Dynamic)
        return body->linearBefore + body->angularBefore.cross(rel);
    return body->rb->getVelocityInLocalPoint(rel);
}

Ref<SceneObject> BodyObjectIfOther(const ColliderState& c) {
    if (!c.body) return {};
    SceneObject& owner = c.body->body->GetObject();
    if (&owner == &c.collider->GetObject()) return {};
    return Ref<SceneObject>(&owner);
}

}  // namespace

void ContactTracker::Collect() {
    _fresh.clear();
    _approachingNext.clear();
    btDispatcher& dispatcher = *_world.Bullet().getDispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) AddManifold(i);

    for (auto& [key, pair] : _fresh) {
        auto old = _touching.find(key);
        _queue.push_back({old == _touching.end() ? Kind::Enter : Kind::Stay, pair});
    }
    for (auto& [key, pair] : _touching)
        if (!_fresh.contains(key)) _queue.push_back({Kind::Exit, pair});
    std::swap(_touching, _fresh);
    std::swap(_approaching, _approachingNext);
}

void ContactTracker::AddManifold(int index) {
    const btPersistentManifold& m =
        *_world.Bullet().getDispatcher()->getManifoldByIndexInternal(index);
    const int n = m.getNumContacts();
    if (n == 0) return;
    const btManifoldPoint& first = m.getContactPoint(0);
    ColliderState* c0 = _world.ColliderFor(m.getBody0(), first.m_index0);
    ColliderState* c1 = _world.ColliderFor(m.getBody1(), first.m_index1);
    if (!c0 || !c1 || c0 == c1) return;
    const bool trigger = c0->builtTrigger || c1->builtTrigger;
    const float limit = trigger ? kTriggerDistance : kTouchDistance;

    const int id0 = c0->collider->InstanceId(), id1 = c1->collider->InstanceId();
    const bool swap = id1 < id0;
    ColliderState& a = swap ? *c1 : *c0;
    ColliderState& b = swap ? *c0 : *c1;
    const uint64_t key = PairKey(a.collider->InstanceId(), b.collider->InstanceId());

    Pair* pair = nullptr;
    for (int k = 0; k < n; ++k) {
        const btManifoldPoint& p = m.getContactPoint(k);
        if (p.getDistance() > limit) {
            if (!trigger && !_fresh.contains(key) && !_approachingNext.contains(key)) {
                auto seen = _approaching.find(key);
                const btVector3 at = p.getPositionWorldOnB();
                _approachingNext[key] =
                    seen != _approaching.end()
                        ? seen->second
                        : ToGlm(PointVelocity(a, at, true) - PointVelocity(b, at, true));
            }
            continue;
        }
        if (!pair) {
            auto [it, inserted] = _fresh.try_emplace(key);
            pair = &it->second;
            if (inserted) {
                pair->a = a.ref;
                pair->b = b.ref;
                pair->idA = a.collider->InstanceId();
                pair->idB = b.collider->InstanceId();
                pair->trigger = trigger;
                pair->bodyObjectA = BodyObjectIfOther(a);
                pair->bodyObjectB = BodyObjectIfOther(b);
                const bool entering = !_touching.contains(key);
                const btVector3 at = p.getPositionWorldOnB();
                auto approach = _approaching.find(key);
                pair->relativeVelocity =
                    entering && approach != _approaching.end()
                        ? approach->second
                        : ToGlm(PointVelocity(a, at, entering) - PointVelocity(b, at, entering));
                _approachingNext.erase(key);
            }
        }
        if (pair->count >= kMaxPoints) break;
        // Bullet's normal points from body 1 towards body 0; ours from b towards a.
        const glm::vec3 normal = ToGlm(p.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
        const glm::vec3 mid =
            (ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB())) * 0.5f;
        pair->points[static_cast<size_t>(pair->count++)] = {mid, normal, p.getDistance()};
    }
}

void ContactTracker::ColliderLeaving(ColliderState& c) {
    const int id = c.collider->InstanceId();
    std::vector<Event> exits;
    for (auto it = _touching.begin(); it != _touching.end();) {
        if (it->second.idA == id || it->second.idB == id) {
            exits.push_back({Kind::Exit, it->second});
            it = _touching.erase(it);
        } else {
            ++it;
        }
    }
    // At once, while the leaving shape still exists (also inside another callback).
    for (const Event& e : exits) Deliver(e);
}

void ContactTracker::Dispatch() {
    const bool outer = !_dispatching;
    _dispatching = true;
    // Handlers may append exits; copy each event before delivering it.
    for (size_t i = 0; i < _queue.size(); ++i) {
        const Event e = _queue[i];
        Deliver(e);
    }
    _queue.clear();
    if (outer) _dispatching = false;
}

void ContactTracker::Deliver(const Event& e) {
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
    if (!self) return;

    _receivers.clear();
    auto gather = [&](SceneObject& o) {
        for (const auto& c : o.Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsActiveAndEnabled())
                _receivers.emplace_back(b);
    };
    gather(self->GetObject());
    if (SceneObject* bodyObject = (sideA ? p.bodyObjectA : p.bodyObjectB).Get())
        gather(*bodyObject);
    if (_receivers.empty()) return;
    const std::vector<Ref<Behaviour>> receivers =
        _receivers;  // a handler may deliver nested events

    Collision collision;
    if (!p.trigger) {
        Collider* other = otherRef.Get();
        if (!other) return;
        collision.collider = other;
        collision.rigidBody = other->AttachedRigidBody();
        collision.thisCollider = self;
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

void ContactTracker::TraceEvent(const Event& e) const {
    Trace& trace = _world.GetWorld().GetTrace();
    if (!trace.Enabled()) return;
    const char* name = e.pair.trigger
                           ? (e.kind == Kind::Enter ? "trigger_enter" : "trigger_exit")
                           : (e.kind == Kind::Enter ? "collision_enter" : "collision_exit");
    const Time& time = _world.GetWorld().GetTime();
    trace.Emit(time.FrameCount(), time.ScaledTime(), name,
               Value::MakeObject(
                   {{"a", e.pair.a->GetObject().Name()}, {"b", e.pair.b->GetObject().Name()}}));
}

void ContactTracker::AppendDebugContacts(PhysicsDebugData& out) const {
    for (const auto& [key, pair] : _touching)
        for (int i = 0; i < pair.count; ++i)
            out.contacts.push_back({pair.points[static_cast<size_t>(i)].point,
                                    pair.points[static_cast<size_t>(i)].normal});
}

}  // namespace engine::physics_detail
