// The character mover's sweeps and penetration recovery.
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::physics_detail {
namespace {

// Keeps the nearest collider that stops the mover's shape on its way. Returning
// m_closestHitFraction unchanged from addSingleResult rejects a hit and lets the sweep go on to
// others.
struct MoverSweep : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld& world;
    const ColliderState& mover;
    btVector3 direction;
    ColliderState* collider = nullptr;

    MoverSweep(const PhysicsWorld& w, const ColliderState& m, const btVector3& from,
               const btVector3& to)
        : ClosestConvexResultCallback(from, to),
          world(w),
          mover(m),
          direction((to - from).normalized()) {}

    // Rules out just the mover's own object. The remaining rules need the single collider, which
    // for a compound body is known once there is a hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject) != mover.object.get();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        ColliderState* c = world.ColliderFor(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c || !world.BlocksMover(mover, *c)) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the capsule moves away from (or along) do not stop it.
        if (normal.dot(direction) > -1e-4f) return m_closestHitFraction;
        collider = c;
        // The normal is in world space by now; passing true keeps the base class from rotating it
        // a second time.
        r.m_hitNormalLocal = normal;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

// Gathers the push that moves the mover out of the colliders it overlaps, without moving anything
// itself.
struct MoverOverlap : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld& world;
    const ColliderState& mover;
    btVector3 correction{0, 0, 0};

    MoverOverlap(const PhysicsWorld& w, const ColliderState& m) : world(w), mover(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject) != mover.object.get();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        const float depth = -cp.getDistance();
        if (depth <= 0) return 0;
        const bool moverFirst = w0->getCollisionObject() == mover.object.get();
        ColliderState* c = world.ColliderFor(moverFirst ? w1 : w0, moverFirst ? index1 : index0);
        if (!c || !world.BlocksMover(mover, *c)) return 0;
        // The normal points from body 1 towards body 0.
        const btVector3 push = cp.m_normalWorldOnB * (moverFirst ? depth : -depth);
        // Keeps the strongest push per axis instead of adding them up: (0.2, 0, 0) and (0.1, 0.3,
        // 0) give (0.2, 0.3, 0). Two contacts with the same floor thus do not lift the mover
        // twice.
        for (int axis = 0; axis < 3; ++axis)
            if (std::abs(push[axis]) > std::abs(correction[axis])) correction[axis] = push[axis];
        return 0;
    }
};

// Finds the nearest blocking collider on a line. Every object passes needsCollision, so
// BlocksMover is what rejects the mover itself.
struct MoverRay : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld& world;
    const ColliderState& mover;
    ColliderState* collider = nullptr;

    MoverRay(const PhysicsWorld& w, const ColliderState& m, const btVector3& from,
             const btVector3& to)
        : ClosestRayResultCallback(from, to), world(w), mover(m) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        ColliderState* c = world.ColliderFor(r.m_collisionObject, r.m_localShapeInfo);
        if (!c || !world.BlocksMover(mover, *c)) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// What a ray or sweep callback found (no collider: nothing blocked it).
template <class Result>
PhysicsWorld::SweepHit HitOf(const Result& result) {
    PhysicsWorld::SweepHit hit;
    if (!result.collider) return hit;
    hit.collider = result.collider;
    // A share of the way from start to end: 0.25 on a path of 10 means a hit after 2.5.
    hit.fraction = result.m_closestHitFraction;
    hit.point = ToGlm(result.m_hitPointWorld);
    hit.normal = ToGlm(result.m_hitNormalWorld.normalized());
    return hit;
}

}  // namespace

PhysicsWorld::SweepHit PhysicsWorld::RayForMover(const ColliderState& mover, const glm::vec3& from,
                                                 const glm::vec3& to) {
    MoverRay ray(*this, mover, ToBt(from), ToBt(to));
    _dynamics->rayTest(ToBt(from), ToBt(to), ray);
    return HitOf(ray);
}

// Shared by sweeps, rays and overlap tests, so that all three agree on what is solid to a mover.
// The last check lets the mover pass through colliders on objects below its own in the hierarchy,
// which move along with it.
bool PhysicsWorld::BlocksMover(const ColliderState& mover, const ColliderState& other) const {
    if (&other == &mover || other.builtTrigger) return false;
    if (!PhysicsLayers::Current().LayersCollide(mover.layer, other.layer)) return false;
    return !other.collider->GetTransform().IsChildOf(mover.collider->GetTransform());
}

PhysicsWorld::SweepHit PhysicsWorld::SweepMover(ColliderState& mover, const glm::vec3& from,
                                                const glm::vec3& to) {
    // A path of almost no length has no direction to normalize, and a mover that has not been
    // synced yet has no shape to sweep.
    if (glm::length(to - from) < 1e-7f || !mover.built.shape) return {};
    const btVector3 a = ToBt(from), b = ToBt(to);
    MoverSweep sweep(*this, mover, a, b);
    const auto* capsule = static_cast<const btConvexShape*>(mover.built.shape.get());
    // Identity rotations at both ends match ShapeFrame, which keeps movers upright. The positions
    // are those of the shape's origin.
    _dynamics->convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), a),
                               btTransform(btQuaternion::getIdentity(), b), sweep, 0);
    return HitOf(sweep);
}

glm::vec3 PhysicsWorld::RecoverMover(ColliderState& mover, const glm::vec3& position) {
    if (!mover.object) return glm::vec3(0.0f);
    // The object visits the tested position just for the query. Its old transform is put back, and
    // applying the returned correction is left to the caller.
    const btTransform saved = mover.object->getWorldTransform();
    mover.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    MoverOverlap overlap(*this, mover);
    _dynamics->contactTest(mover.object.get(), overlap);
    mover.object->setWorldTransform(saved);
    return ToGlm(overlap.correction);
}

}  // namespace engine::physics_detail
