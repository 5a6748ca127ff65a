/*
 * Mirrors the engine's colliders, rigid bodies and fixed joints into a Bullet world and writes
 * simulated poses back. Registering a component creates a state record and sets dirty flags; Sync
 * later builds shapes, attaches colliders to bodies and creates constraints, in that order, as
 * each stage needs the one before. A solid collider below a body becomes part of the body's shape,
 * while triggers, movers and bodiless colliders get collision objects of their own. Step advances
 * Bullet, and WriteBack moves the transforms. Proxies and shape user pointers lead from Bullet's
 * objects back to these records.
 */
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/ContactTracker.h"

namespace engine::physics_detail {
namespace {

// Bullet's damping is a fraction lost per second; `drag` is the usual 1 / (1 + drag·dt) per
// step, converted at the engine's fixed step.
constexpr float kDragReferenceStep = 0.02f;
// Serves both as a distance and as the allowed deviation of a quaternion dot product from 1.
constexpr float kPoseEpsilon = 1e-5f;

// Which pairs of collision objects Bullet looks at (see PhysicsSystem.h).
bool PairAllowed(const Proxy& a, const Proxy& b) {
    // Keeps a body's attached triggers from reporting the body itself or each other.
    if (a.body && a.body == b.body) return false;
    if (!PhysicsLayers::Current().LayersCollide(a.layer, b.layer)) return false;
    const bool aStatic = a.kind == BodyKind::Static;
    const bool bStatic = b.kind == BodyKind::Static;
    // A trigger needs at least one partner that is not static; two static objects cannot start or
    // stop overlapping by simulation.
    if (a.trigger || b.trigger) return !(aStatic && bStatic);
    if (a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic) return true;
    // Movers find solid obstacles through their own sweeps, so contacts are wanted just with
    // dynamic bodies, already accepted above.
    if (a.kind == BodyKind::Mover || b.kind == BodyKind::Mover) return false;
    return a.kind == BodyKind::Kinematic || b.kind == BodyKind::Kinematic;
}

const Proxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<const Proxy*>(o->getUserPointer()) : nullptr;
}

// Replaces Bullet's own group and mask test for broadphase pairs. An object without a user pointer
// has no proxy and may meet everything.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;  // query probes
        return PairAllowed(*a, *b);
    }
};

bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > kPoseEpsilon * kPoseEpsilon) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    // q and -q are the same rotation, hence the absolute value of the dot product.
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) < kPoseEpsilon;
}

float BulletDamping(float drag) {
    if (drag <= 0) return 0;
    const float perStep = 1.0f / (1.0f + drag * kDragReferenceStep);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / kDragReferenceStep), 0.0f, 1.0f);
}

float AabbVolume(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 d = hi - lo;
    return std::max(d.x(), 1e-4f) * std::max(d.y(), 1e-4f) * std::max(d.z(), 1e-4f);
}

// Removes in constant time by moving the last entry into the gap: taking slot 1 out of four moves
// slot 3 there and renumbers it. The order of the list changes, and `item` is destroyed on return.
template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
    const size_t slot = item.slot;
    if (slot != list.size() - 1) {
        std::swap(list[slot], list.back());
        list[slot]->slot = slot;
    }
    list.pop_back();
}

}  // namespace

PhysicsWorld* WorldOf(const Component& c) {
    PhysicsSystem* system = PhysicsSystem::Of(c.GetObject().GetWorld());
    return system ? &StateAccess::WorldOf(*system) : nullptr;
}

PhysicsWorld::PhysicsWorld(World& world) : _world(world) {
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _dynamics = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(),
                                                          _solver.get(), _config.get());
    _filter = std::make_unique<PairFilter>();
    _dynamics->getPairCache()->setOverlapFilterCallback(_filter.get());
    _dynamics->setGravity(ToBt(PhysicsLayers::Current().DefaultGravity()));
    _contacts = std::make_unique<ContactTracker>(*this);
    // Remembering the version here spares the first Sync a needless ReaddAll.
    _layersVersion = PhysicsLayers::Current().Version();
}

PhysicsWorld::~PhysicsWorld() {
    // Constraints go first because they refer to the rigid bodies. Each surviving component has
    // its state pointer cleared, as the records die with this object.
    for (auto& j : _joints) {
        if (j->constraint) _dynamics->removeConstraint(j->constraint.get());
        if (FixedJoint* joint = j->ref.Get()) StateAccess::Set(*joint, nullptr);
    }
    for (auto& c : _colliders) {
        RemoveStandalone(*c);
        if (Collider* collider = c->ref.Get()) StateAccess::Set(*collider, nullptr);
    }
    for (auto& b : _bodies) {
        RemoveBodyFromWorld(*b);
        if (RigidBody* body = b->ref.Get()) StateAccess::Set(*body, nullptr);
    }
}

// ---- registration ----

void PhysicsWorld::AddCollider(Collider& c) {
    // Registering twice has no effect.
    if (StateAccess::Of(c)) return;
    auto state = std::make_unique<ColliderState>();
    state->collider = &c;
    state->ref = Ref<Collider>(&c);
    state->serial = _nextSerial++;
    state->slot = _colliders.size();
    state->isMover = c.Shape() == ColliderShape::Mover;
    state->layer = c.GetObject().Layer();
    state->transform = &c.GetTransform();
    state->parent = c.GetTransform().Parent();
    state->owner = &c.GetObject();
    StateAccess::Set(c, state.get());
    _colliders.push_back(std::move(state));
    // No shape or Bullet object exists yet; the next Sync attaches the collider and builds them.
    _attachDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderState* state = StateAccess::Of(c);
    if (!state) return;
    // Exits go out first, while the collider and its state are still complete.
    _contacts->ColliderLeaving(*state);
    RemoveStandalone(*state);
    if (BodyState* body = state->body) {
        // The lists hold raw pointers to the state that is about to be destroyed.
        auto drop = [&](std::vector<ColliderState*>& list) {
            list.erase(std::remove(list.begin(), list.end(), state), list.end());
        };
        drop(body->solids);
        drop(body->triggers);
        // The body's compound still points at this shape: rebuild before it goes.
        if (body->rb) RebuildBodyShape(*body);
    }
    StateAccess::Set(c, nullptr);
    SwapRemove(_colliders, *state);
    _attachDirty = true;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    ColliderState* state = StateAccess::Of(c);
    if (!state) return;
    state->shapeDirty = true;
    // A changed trigger flag moves the collider between its body's solids and triggers, which is
    // Reattach's work.
    if (state->builtTrigger != c.IsTrigger()) _attachDirty = true;
}

void PhysicsWorld::AddBody(RigidBody& b) {
    if (StateAccess::Of(b)) return;
    auto state = std::make_unique<BodyState>();
    state->body = &b;
    state->ref = Ref<RigidBody>(&b);
    state->slot = _bodies.size();
    // A Bullet body needs some shape at all times; this one stands in while there are no solid
    // colliders.
    state->empty = std::make_unique<btEmptyShape>();
    state->comOffset.setIdentity();
    // Mass 0 is provisional: ApplyBodySettings sets the real mass once the shape is known.
    // RebuildBodyShape is what puts the body into the world.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, state->empty.get());
    state->rb = std::make_unique<btRigidBody>(info);
    state->proxy.body = state.get();
    state->proxy.kind = state->Kind();
    state->proxy.layer = b.GetObject().Layer();
    state->transform = &b.GetTransform();
    state->owner = &b.GetObject();
    state->rb->setUserPointer(&state->proxy);
    StateAccess::Set(b, state.get());
    _bodies.push_back(std::move(state));
    _attachDirty = true;
    _jointsDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    BodyState* state = StateAccess::Of(b);
    if (!state) return;
    // Constraints refer to this body's btRigidBody and must go before it does. Their joint records
    // stay registered and wait for new bodies.
    for (auto& j : _joints)
        if (j->a == state || j->b == state) DestroyJoint(*j);
    DetachAll(*state);
    RemoveBodyFromWorld(*state);
    StateAccess::Set(b, nullptr);
    SwapRemove(_bodies, *state);
    _attachDirty = true;
    _jointsDirty = true;
}

// The body's colliders become static (or join another body) at the next sync; until then
// they are out of the world so that nothing points at the body's shapes.
void PhysicsWorld::DetachAll(BodyState& b) {
    for (ColliderState* c : b.solids) {
        c->body = nullptr;
        c->setupDirty = true;
    }
    for (ColliderState* c : b.triggers) {
        RemoveStandalone(*c);
        c->body = nullptr;
        c->setupDirty = true;
    }
    b.solids.clear();
    b.triggers.clear();
    // The body has to let go of the compound before the next line but one frees it.
    b.rb->setCollisionShape(b.empty.get());
    b.compound.reset();
}

void PhysicsWorld::BodyKindChanged(RigidBody& b) {
    BodyState* state = StateAccess::Of(b);
    if (!state) return;
    state->shapeDirty = true;
    _attachDirty = true;  // attached triggers change kind too
    // A trigger's proxy and flags copy the body's kind at setup, so the trigger must be set up
    // anew.
    for (ColliderState* c : state->triggers) c->setupDirty = true;
    for (ColliderState* c : state->solids)
        c->shapeDirty = true;  // meshes are hulls on dynamic bodies only
    // Runs at once, so that the new kind is in force when the caller continues.
    Sync();
}

void PhysicsWorld::AddJoint(FixedJoint& j) {
    // A joint that has broken is not registered again.
    if (StateAccess::Of(j) || j.IsBroken()) return;
    auto state = std::make_unique<JointState>();
    state->joint = &j;
    state->ref = Ref<FixedJoint>(&j);
    StateAccess::Set(j, state.get());
    _joints.push_back(std::move(state));
    _jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(FixedJoint& j) {
    JointState* state = StateAccess::Of(j);
    if (!state) return;
    // Takes the constraint out of Bullet before its owner is erased below.
    DestroyJoint(*state);
    StateAccess::Set(j, nullptr);
    _joints.erase(std::remove_if(_joints.begin(), _joints.end(),
                                 [&](const auto& p) { return p.get() == state; }),
                  _joints.end());
}

// ---- sync ----

BodyState* PhysicsWorld::FindBody(const Collider& c) const {
    // Starts at the collider's own object and climbs, so the nearest usable body wins. A disabled
    // or unregistered body is passed over and the search goes on above it.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        RigidBody* rb = t->GetObject().GetComponent<RigidBody>();
        if (rb && rb->IsActiveAndEnabled() && StateAccess::Of(*rb)) return StateAccess::Of(*rb);
    }
    return nullptr;
}

// Assigns every collider to its body afresh. The old lists are kept for comparison, so that bodies
// whose parts stayed the same are not rebuilt. The comparison includes the order, so a reordering
// by SwapRemove can also cause a rebuild.
void PhysicsWorld::Reattach() {
    std::vector<std::pair<std::vector<ColliderState*>, std::vector<ColliderState*>>> before;
    before.reserve(_bodies.size());
    for (auto& b : _bodies) {
        before.emplace_back(std::move(b->solids), std::move(b->triggers));
        b->solids.clear();
        b->triggers.clear();
    }
    for (auto& cp : _colliders) {
        ColliderState& c = *cp;
        // Movers are attached to no body, even below one, and do not act as triggers.
        BodyState* body = c.isMover ? nullptr : FindBody(*c.collider);
        const bool trigger = c.collider->IsTrigger() && !c.isMover;
        if (body != c.body || trigger != c.builtTrigger) c.setupDirty = true;
        c.body = body;
        if (body) (trigger ? body->triggers : body->solids).push_back(&c);
    }
    for (size_t i = 0; i < _bodies.size(); ++i) {
        BodyState& b = *_bodies[i];
        if (b.solids != before[i].first || b.triggers != before[i].second) b.shapeDirty = true;
    }
    _attachDirty = false;
}

// Position and rotation without scale, because Bullet transforms are rigid; scale goes into the
// shapes through BuildShape.
btTransform PhysicsWorld::ObjectFrame(const Transform& t) {
    return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
}

btTransform PhysicsWorld::ShapeFrame(const ColliderState& c) {
    const Transform& t = c.collider->GetTransform();
    // built.offset belongs to the current shape, so the shape must be built before its frame is
    // asked for.
    const btVector3 origin = ToBt(t.TransformPoint(c.collider->Center() + c.built.offset));
    if (c.isMover) return btTransform(btQuaternion::getIdentity(), origin);  // movers stand upright
    return btTransform(ToBt(t.Rotation()), origin);
}

void PhysicsWorld::RebuildColliderShape(ColliderState& c) {
    const Transform& t = c.collider->GetTransform();
    const bool forBody = c.body && !c.collider->IsTrigger() && c.body->Kind() == BodyKind::Dynamic;
    // This frees the previous shape while a body or collision object may still point at it.
    // SyncCollider therefore marks both for renewal right after.
    c.built = BuildShape(*c.collider, t.LossyScale(), forBody);
    // ColliderFor finds the way back from a hit through this pointer.
    c.built.shape->setUserPointer(&c);
    c.builtScale = t.LossyScale();
    c.builtForBody = forBody;
    c.shapeDirty = false;
}

void PhysicsWorld::SetUpStandalone(ColliderState& c) {
    RemoveStandalone(c);
    c.builtTrigger = c.collider->IsTrigger() && !c.isMover;
    c.setupDirty = false;
    // A solid part of a body gets no object here; it enters the world through the body's shape.
    if (!c.Standalone()) return;
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.built.shape.get());
    int flags = c.object->getCollisionFlags();
    c.proxy = Proxy{};
    c.proxy.collider = &c;
    // With the body in its proxy, an attached trigger is kept apart from that body by PairAllowed.
    c.proxy.body = c.body;
    c.proxy.layer = c.layer;
    c.proxy.trigger = c.builtTrigger;
    if (c.isMover) {
        c.proxy.kind = BodyKind::Mover;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else if (c.body) {
        c.proxy.kind = c.body->Kind();
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // moved along with its body
    } else {
        c.proxy.kind = BodyKind::Static;
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    // Overlaps are still reported, but the solver pushes nothing apart.
    if (c.builtTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    // Bullet skips pairs in which both objects sleep; staying awake keeps overlaps with resting
    // bodies up to date.
    if (c.builtTrigger || c.isMover) c.object->setActivationState(DISABLE_DEACTIVATION);
    c.object->setUserPointer(&c.proxy);
    c.object->setWorldTransform(ShapeFrame(c));
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    // All group and mask bits are set, so Bullet's default filter lets everything through and the
    // engine's own rules decide.
    _dynamics->addCollisionObject(c.object.get(), -1, -1);
    c.inWorld = true;
}

void PhysicsWorld::RemoveStandalone(ColliderState& c) {
    if (!c.object) return;
    // The world keeps a raw pointer, so the object must leave it before being freed.
    if (c.inWorld) _dynamics->removeCollisionObject(c.object.get());
    c.inWorld = false;
    c.object.reset();
}

void PhysicsWorld::SyncCollider(ColliderState& c) {
    const Transform& t = c.collider->GetTransform();
    const uint64_t version = t.WorldVersion();
    const bool moved = version != c.transformVersion;
    const bool forBody = c.body && !c.collider->IsTrigger() && c.body->Kind() == BodyKind::Dynamic;
    // Rebuilds on an explicit change, on a switch to or from a dynamic body, when no shape exists
    // or when the scale differs. Plain movement keeps the shape.
    if (c.shapeDirty || forBody != c.builtForBody || !c.built.shape ||
        (moved && t.LossyScale() != c.builtScale)) {
        RebuildColliderShape(c);
        // Sync handles bodies after colliders, so the body picks this up in the same pass.
        if (c.body && !c.collider->IsTrigger()) c.body->shapeDirty = true;
        c.setupDirty = true;
    }
    const int layer = c.collider->GetObject().Layer();
    if (layer != c.layer) {
        c.layer = layer;
        c.setupDirty = true;
    }
    // A full setup also places the object; otherwise a move needs just the new transform. Updating
    // the box at once lets queries find it there before the next step.
    if (c.setupDirty) {
        SetUpStandalone(c);
    } else if (moved && c.object) {
        c.object->setWorldTransform(ShapeFrame(c));
        _dynamics->updateSingleAabb(c.object.get());
    }
    // Moving the whole body leaves this relative pose as it was and costs no rebuild: body at 0
    // and part at 1, later 5 and 6, is still an offset of 1. Moving the part alone to 7 makes it 2
    // and does.
    if (moved && !c.Standalone() && !c.body->shapeDirty) {
        const btTransform rel = ObjectFrame(c.body->body->GetTransform()).inverse() * ShapeFrame(c);
        if (!SamePose(rel, c.localToBody)) c.body->shapeDirty = true;
    }
    c.transformVersion = version;
}

void PhysicsWorld::AddBodyToWorld(BodyState& b) {
    if (b.inWorld) return;
    _dynamics->addRigidBody(b.rb.get(), -1, -1);
    b.inWorld = true;
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    _dynamics->removeRigidBody(b.rb.get());
    b.inWorld = false;
}

void PhysicsWorld::RebuildBodyShape(BodyState& b) {
    // The body leaves the world while its shape changes; adding it again creates its pairs from
    // the new shape and the current layer.
    RemoveBodyFromWorld(b);
    const Transform& t = b.body->GetTransform();
    const btTransform frame = ObjectFrame(t);
    const btTransform toBody = frame.inverse();
    for (ColliderState* c : b.solids) {
        if (!c->built.shape) RebuildColliderShape(*c);
        c->localToBody = toBody * ShapeFrame(*c);
    }

    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = b.empty.get();
    b.comOffset.setIdentity();
    // A single part that is not rotated against the body needs no compound: its shape is used
    // directly and comOffset takes up the shift.
    if (b.solids.size() == 1 &&
        SamePose(btTransform(b.solids[0]->localToBody.getRotation()), btTransform::getIdentity())) {
        shape = b.solids[0]->built.shape.get();
        b.comOffset.setOrigin(b.solids[0]->localToBody.getOrigin());
    } else if (!b.solids.empty()) {
        // The centre of mass is the average of the part origins weighted by box volume: weights 2
        // and 6 at x = 0 and x = 4 give 24 / 8 = 3.
        btVector3 com(0, 0, 0);
        float total = 0;
        for (ColliderState* c : b.solids) {
            const float w = AabbVolume(*c->built.shape);
            com += c->localToBody.getOrigin() * w;
            total += w;
        }
        b.comOffset.setOrigin(com / total);
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        // Bullet treats a body's origin as its centre of mass, so parts are placed relative to it:
        // with the centre at 3, those at 0 and 4 move to -3 and 1.
        const btTransform fromCom = b.comOffset.inverse();
        for (ColliderState* c : b.solids)
            compound->addChildShape(fromCom * c->localToBody, c->built.shape.get());
        shape = compound.get();
    }
    // The new shape is set before the old compound is freed by the move below. The settings follow
    // because inertia is computed from the shape.
    b.rb->setCollisionShape(shape);
    b.compound = std::move(compound);
    ApplyBodySettings(b);

    const btTransform world = frame * b.comOffset;
    b.rb->setWorldTransform(world);
    // With matching interpolation values Bullet does not take the rebuild for a movement.
    b.rb->setInterpolationWorldTransform(world);
    b.rb->setInterpolationLinearVelocity(b.rb->getLinearVelocity());
    b.rb->setInterpolationAngularVelocity(b.rb->getAngularVelocity());
    b.transformVersion = t.WorldVersion();
    b.shapeDirty = false;
    AddBodyToWorld(b);
    if (b.Kind() == BodyKind::Dynamic) b.rb->activate(true);
}

void PhysicsWorld::ApplyBodySettings(BodyState& b) {
    btRigidBody& rb = *b.rb;
    const RigidBody& body = *b.body;
    int flags = rb.getCollisionFlags();
    btVector3 inertia(0, 0, 0);
    if (body.IsKinematic()) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet expects kinematic objects to have zero mass. Leftover velocity is cleared too, as
        // their motion comes from the transform.
        rb.setMassProps(0, inertia);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Mass 0 would mean a static body to Bullet, so it is raised to a minimum.
        const float mass = std::max(body.Mass(), kMinDynamicMass);
        // An empty shape cannot compute an inertia. Left at zero, it keeps a body without solids
        // from being turned by torques.
        if (rb.getCollisionShape() != b.empty.get())
            rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        // setActivationState cannot leave DISABLE_DEACTIVATION, so a body that was kinematic has
        // to be forced back before it can sleep again.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    }
    rb.setDamping(BulletDamping(body.Drag()), BulletDamping(body.AngularDrag()));
    // The flag matters on adding: Bullet gives world gravity to a dynamic body that lacks it.
    // setGravity multiplies by the mass, so it has to follow setMassProps.
    if (body.UseGravity()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(body.IsKinematic() ? btVector3(0, 0, 0) : _dynamics->getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    const BodyConstraints k = body.Constraints();
    // A factor of 0 blocks further changes on that axis but leaves existing velocity alone; a full
    // freeze therefore clears it below.
    rb.setLinearFactor(btVector3(k.Has(BodyConstraints::FreezePositionX) ? 0 : 1,
                                 k.Has(BodyConstraints::FreezePositionY) ? 0 : 1,
                                 k.Has(BodyConstraints::FreezePositionZ) ? 0 : 1));
    rb.setAngularFactor(btVector3(k.Has(BodyConstraints::FreezeRotationX) ? 0 : 1,
                                  k.Has(BodyConstraints::FreezeRotationY) ? 0 : 1,
                                  k.Has(BodyConstraints::FreezeRotationZ) ? 0 : 1));
    if (k.Has(BodyConstraints::FreezePosition)) rb.setLinearVelocity(btVector3(0, 0, 0));
    if (k.Has(BodyConstraints::FreezeRotation)) rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.updateInertiaTensor();
    // PairAllowed reads the kind from the proxy, so it has to follow each change.
    b.proxy.kind = b.Kind();
}

void PhysicsWorld::SyncBody(BodyState& b) {
    const Transform& t = b.body->GetTransform();
    const int layer = b.body->GetObject().Layer();
    if (layer != b.proxy.layer) {
        b.proxy.layer = layer;
        b.shapeDirty = true;  // re-adding refreshes the pairs
    }
    // The rebuild also takes over the current pose, so nothing remains to be done.
    if (b.shapeDirty) {
        RebuildBodyShape(b);
        return;
    }
    const uint64_t version = t.WorldVersion();
    if (version == b.transformVersion) return;
    const btTransform world = ObjectFrame(t) * b.comOffset;
    b.rb->setWorldTransform(world);
    // A dynamic body is teleported, and the interpolation pose must jump along with it. A
    // kinematic one keeps its old interpolation pose, from whose distance to the new one Bullet
    // derives the velocity it hands to what it touches.
    if (b.Kind() == BodyKind::Dynamic) {
        b.rb->setInterpolationWorldTransform(world);
        b.rb->activate(true);
    }
    _dynamics->updateSingleAabb(b.rb.get());
    b.transformVersion = version;
}

// Pairs are filtered when they form, so changed layer rules take effect once the objects are added
// again.
void PhysicsWorld::ReaddAll() {
    for (auto& c : _colliders) c->setupDirty = true;
    for (auto& b : _bodies) b->shapeDirty = true;
}

void PhysicsWorld::Sync() {
    if (_layersVersion != PhysicsLayers::Current().Version()) {
        _layersVersion = PhysicsLayers::Current().Version();
        ReaddAll();
    }
    // Comes first, since the collider pass builds shapes according to the body found here.
    if (_attachDirty) Reattach();
    for (auto& cp : _colliders) {
        ColliderState& c = *cp;
        // Unchanged colliders leave the loop here, which keeps a sync of a resting scene cheap.
        if (c.transform->WorldVersion() == c.transformVersion && c.owner->Layer() == c.layer &&
            !c.shapeDirty && !c.setupDirty)
            continue;
        // A new parent can put the collider under a different body; the lists are redone just when
        // it does.
        if (c.transform->Parent() != c.parent) {
            c.parent = c.transform->Parent();
            if (!c.isMover && FindBody(*c.collider) != c.body) Reattach();
        }
        SyncCollider(c);
    }
    for (auto& bp : _bodies) {
        BodyState& b = *bp;
        if (b.transform->WorldVersion() != b.transformVersion ||
            b.owner->Layer() != b.proxy.layer || b.shapeDirty)
            SyncBody(b);
    }
    // Comes last, because a constraint needs both of its bodies in the world.
    if (_jointsDirty) CreateJoints();
}

// ---- stepping ----

void PhysicsWorld::Step(float dt) {
    // Saved for later: ContactTracker reports impact velocities from these values, and WriteBack
    // uses activeBefore.
    for (auto& b : _bodies) {
        b->linearBefore = b->rb->getLinearVelocity();
        b->angularBefore = b->rb->getAngularVelocity();
        b->activeBefore = b->rb->isActive();
    }
    _lastStep = dt;
    // With zero substeps Bullet advances by exactly dt in one step, without accumulating or
    // interpolating time.
    _dynamics->stepSimulation(dt, 0, dt);
    CheckBrokenJoints();
}

void PhysicsWorld::WriteBack() {
    for (auto& bp : _bodies) {
        BodyState& b = *bp;
        if (!b.inWorld || b.Kind() != BodyKind::Dynamic) continue;
        // A body that fell asleep during this step is still written once, so its final pose is not
        // lost.
        if (!b.activeBefore && !b.rb->isActive()) continue;
        // Goes back from the centre of mass to the object's origin: without rotation, a centre at
        // x = 10 with an offset of 3 puts the object at 7.
        const btTransform frame = b.rb->getWorldTransform() * b.comOffset.inverse();
        Transform& t = b.body->GetTransform();
        t.SetPositionAndRotation(ToGlm(frame.getOrigin()), ToGlm(frame.getRotation()));
        // Recording the versions keeps the next Sync from taking this write for a move from
        // outside. Triggers are left out on purpose: their separate objects still have to be moved
        // by that Sync.
        b.transformVersion = t.WorldVersion();
        for (ColliderState* c : b.solids)
            c->transformVersion = c->collider->GetTransform().WorldVersion();
    }
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    _dynamics->setGravity(ToBt(g));
    // Bullet passes new world gravity on to awake bodies alone, so it is set on each body here and
    // sleepers are woken.
    for (auto& b : _bodies)
        if (b->body->UseGravity() && !b->body->IsKinematic()) {
            b->rb->setGravity(ToBt(g));
            b->rb->activate(true);
        }
}

// ---- joints ----

void PhysicsWorld::CreateJoints() {
    _jointsDirty = false;
    for (auto& jp : _joints) {
        JointState& j = *jp;
        if (j.constraint) continue;
        _jointsDirty = true;  // stays pending until both bodies are in the world
        FixedJoint& joint = *j.joint;
        RigidBody* own = joint.GetComponent<RigidBody>();
        BodyState* a = own ? StateAccess::Of(*own) : nullptr;
        RigidBody* other = joint.ConnectedBody().Get();
        BodyState* b = other ? StateAccess::Of(*other) : nullptr;
        // Waits while either body is unregistered or outside the world; a joint of a body with
        // itself is not created.
        if (!a || !a->inWorld || (other && (!b || !b->inWorld)) || a == b) continue;
        btRigidBody& rbA = *a->rb;
        // Without a connected body the joint holds to a fixed point of the world.
        btRigidBody& rbB = b ? *b->rb : btTypedConstraint::getFixedBody();
        const btTransform frameInA = btTransform::getIdentity();
        // Freezes the relative pose of this moment: with A at x = 5 and B at x = 2, unrotated, A
        // stays 3 away from B.
        const btTransform frameInB = rbB.getWorldTransform().inverse() * rbA.getWorldTransform();
        j.constraint = std::make_unique<btFixedConstraint>(rbA, rbB, frameInA, frameInB);
        // Bullet compares impulses, so the force is multiplied by the step time: 100 over 0.02 s
        // gives 2. An infinite force leaves Bullet's default threshold.
        if (std::isfinite(joint.BreakForce()))
            j.constraint->setBreakingImpulseThreshold(joint.BreakForce() *
                                                      _world.GetTime().FixedDeltaTimeValue());
        // The second argument switches collisions between the joined bodies off, hence the
        // negation.
        _dynamics->addConstraint(j.constraint.get(), !joint.EnableCollision());
        j.a = a;
        j.b = b;
    }
    // Finished joints no longer count, so the flag stays set just while some constraint is
    // missing.
    _jointsDirty =
        std::any_of(_joints.begin(), _joints.end(), [](const auto& j) { return !j->constraint; });
}

void PhysicsWorld::DestroyJoint(JointState& j) {
    if (!j.constraint) return;
    _dynamics->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
    // Lets CreateJoints try again if the record stays registered.
    _jointsDirty = true;
}

void PhysicsWorld::CheckBrokenJoints() {
    for (size_t i = 0; i < _joints.size(); ++i) {
        JointState& j = *_joints[i];
        // Bullet disables a constraint whose impulse exceeds the threshold; that is how a break is
        // noticed.
        if (!j.constraint || j.constraint->isEnabled()) continue;
        DestroyJoint(j);
        if (FixedJoint* joint = j.ref.Get()) {
            StateAccess::MarkBroken(*joint);
            StateAccess::Set(*joint, nullptr);
        }
        _joints.erase(_joints.begin() + static_cast<long>(i));
        // The next joint has moved into this slot. At i = 0 the unsigned value wraps around and
        // the loop's ++i brings it back to 0.
        --i;
    }
}

// ---- lookups ----

ColliderState* PhysicsWorld::ColliderFor(const btCollisionObject* object, int childIndex) const {
    const Proxy* proxy = ProxyOf(object);
    if (!proxy) return nullptr;
    // A standalone object names its collider directly. For a body, the shape tells which part was
    // meant.
    if (proxy->collider) return proxy->collider;
    if (!proxy->body) return nullptr;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // An index that names no child, such as -1, gives no collider.
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(childIndex);
    }
    // Null for the empty shape of a body without solids, as that has no user pointer.
    return static_cast<ColliderState*>(shape->getUserPointer());
}

ColliderState* PhysicsWorld::ColliderFor(const btCollisionObject* object,
                                         const btCollisionWorld::LocalShapeInfo* part) const {
    // For compounds Bullet passes the child's number in m_triangleIndex. Without part information
    // -1 will do, since single shapes ignore the index.
    return ColliderFor(object, part ? part->m_triangleIndex : -1);
}

ColliderState* PhysicsWorld::ColliderFor(const btCollisionObjectWrapper* side,
                                         int childIndex) const {
    // In a contact with a compound the wrapper may already hold the child shape, which knows its
    // collider. The compound itself has no user pointer and goes through the index.
    if (void* p = side->getCollisionShape()->getUserPointer())
        return static_cast<ColliderState*>(p);
    return ColliderFor(side->getCollisionObject(), childIndex);
}

BodyState* PhysicsWorld::BodyFor(const btCollisionObject* object) const {
    const Proxy* proxy = ProxyOf(object);
    // Also gives the body for an attached trigger; null for static colliders and movers.
    return proxy ? proxy->body : nullptr;
}

// ---- debug ----

namespace {
// Collects Bullet's wireframe as lines in the colour set for the current object; the colour Bullet
// passes in is ignored.
struct LineCollector : btIDebugDraw {
    PhysicsDebugData* out = nullptr;
    Color color;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3&) override {
        out->lines.push_back({ToGlm(from), ToGlm(to), color});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                          const btVector3&) override {}
    void reportErrorWarning(const char* text) override {
        Log::Warning(std::string("physics: ") + text);
    }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return DBG_DrawWireframe; }
};
}  // namespace

void PhysicsWorld::CollectDebugData(PhysicsDebugData& out, bool shapes, bool contacts) {
    // Brings shapes and poses up to date, so the lines show changes made since the last step.
    Sync();
    if (shapes) {
        LineCollector collector;
        collector.out = &out;
        _dynamics->setDebugDrawer(&collector);
        const btCollisionObjectArray& objects = _dynamics->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            const Proxy* proxy = ProxyOf(o);
            if (!proxy) continue;
            // The order matters: triggers are yellow whatever their kind, and sleeping dynamic
            // bodies turn grey before the white of awake ones is considered. Kinematic bodies and
            // movers end up blue.
            if (proxy->trigger)
                collector.color = {1, 0.9f, 0.1f};
            else if (!o->isActive() && proxy->kind == BodyKind::Dynamic)
                collector.color = {0.5f, 0.5f, 0.5f};
            else if (proxy->kind == BodyKind::Static)
                collector.color = {0.2f, 0.9f, 0.3f};
            else if (proxy->kind == BodyKind::Dynamic)
                collector.color = {1, 1, 1};
            else
                collector.color = {0.3f, 0.5f, 1};
            _dynamics->debugDrawObject(o->getWorldTransform(), o->getCollisionShape(),
                                       btVector3(1, 1, 1));
        }
        // The collector lives on this stack frame, so Bullet must not keep its address.
        _dynamics->setDebugDrawer(nullptr);
    }
    if (contacts) _contacts->AppendDebugContacts(out);
}

}  // namespace engine::physics_detail
