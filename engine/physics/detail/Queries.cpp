// Raycast and sphere overlap of the physics world.
#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::physics_detail {
namespace {

// Capping the reach keeps the ray's end point finite even when the caller passes infinity as the
// maximum distance.
constexpr float kFarthestRay = 1e5f;  // metres: "infinite" rays stop here

// A null collider, meaning the hit object maps to none, is refused. Layer and trigger state come
// from the record as last set up, not from the live component, so queries call Sync() first.
bool Accepts(const ColliderState* c, LayerMask mask, bool hitTriggers) {
    return c && mask.Includes(c->layer) && (hitTriggers || !c->builtTrigger);
}

struct NearestRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorld& world;
    LayerMask mask;
    bool hitTriggers;
    ColliderState* collider = nullptr;
    btVector3 normal{0, 0, 0};

    NearestRay(const PhysicsWorld& w, LayerMask m, bool t) : world(w), mask(m), hitTriggers(t) {}
    // Letting every object past Bullet's own group filter leaves the choice to addSingleResult,
    // which can judge each child of a compound by its own collider's layer.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        ColliderState* c = world.ColliderFor(r.m_collisionObject, r.m_localShapeInfo);
        // Bullet clips the rest of the ray to the returned fraction, so a refused hit must return
        // the old one. With a hit kept at 0.5, a filtered trigger at 0.3 leaves 0.5 standing and
        // hides nothing behind it.
        if (!Accepts(c, mask, hitTriggers) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        collider = c;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct SphereOverlap : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld& world;
    const btCollisionObject* probe;
    LayerMask mask;
    bool hitTriggers;
    std::vector<ColliderState*> found;

    SphereOverlap(const PhysicsWorld& w, const btCollisionObject* p, LayerMask m, bool t)
        : world(w), probe(p), mask(m), hitTriggers(t) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // Bullet also reports points that are near but still apart; zero or negative distance
        // means touching or overlapping.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive on either side of the pair, so the other side and its child index
        // are picked together.
        const bool probeFirst = w0->getCollisionObject() == probe;
        ColliderState* c = world.ColliderFor(probeFirst ? w1 : w0, probeFirst ? index1 : index0);
        // One collider can yield several contact points but must be listed once.
        if (Accepts(c, mask, hitTriggers) &&
            std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, bool hitTriggers) {
    const float len = glm::length(direction);
    // The negated comparison also turns away NaN. On every false return `hit` is left untouched.
    if (len < 1e-9f || !(maxDistance > 0)) return false;
    Sync();
    const float reach = std::min(maxDistance, kFarthestRay);
    const glm::vec3 to = origin + direction / len * reach;
    NearestRay result(*this, mask, hitTriggers);
    _dynamics->rayTest(ToBt(origin), ToBt(to), result);
    if (!result.collider) return false;
    hit.collider = result.collider->collider;
    hit.rigidBody = result.collider->body ? result.collider->body->body : nullptr;
    // The fraction is relative to the capped reach, not to the length of `direction`: 0.25 of a 50
    // m reach gives 12.5 m.
    hit.distance = result.m_closestHitFraction * reach;
    hit.point = origin + direction / len * hit.distance;
    hit.normal = ToGlm(result.normal.length2() > 0 ? result.normal.normalized() : result.normal);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   LayerMask mask, bool hitTriggers) {
    std::vector<Collider*> out;
    if (!(radius > 0)) return out;
    Sync();
    btSphereShape sphere(radius);
    // The probe is never added to the world, so it needs no proxy or removal.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    SphereOverlap result(*this, &probe, mask, hitTriggers);
    _dynamics->contactTest(&probe, result);
    // Sorting by serial returns colliders in the order they entered the world, whatever order
    // Bullet found them in.
    std::sort(result.found.begin(), result.found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->serial < b->serial; });
    out.reserve(result.found.size());
    for (ColliderState* c : result.found) out.push_back(c->collider);
    return out;
}

}  // namespace engine::physics_detail
