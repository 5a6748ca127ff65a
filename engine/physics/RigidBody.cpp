/*
 * Gives game code control of a body whose simulated state is kept in a BodyState. OnEnable adds
 * the body to its PhysicsWorld and OnDisable removes it. Setters store the field first and then
 * pass it on if a state exists. Velocity, force and sleep calls go through Live or LiveDynamic,
 * which may sync the world so that a newly added body is usable before the next step. Forces and
 * velocity changes are dropped for kinematic bodies, while MovePosition and MoveRotation only
 * write the transform.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {
namespace {

using physics_detail::BodyState;
using physics_detail::StateAccess;
using physics_detail::ToBt;
using physics_detail::ToGlm;

struct ConstraintName {
    const char* name;
    uint32_t bits;
};
// Combined names are accepted when reading; Write leaves them out and lists single axes.
constexpr ConstraintName kConstraintNames[] = {
    {"None", BodyConstraints::None},
    {"FreezePositionX", BodyConstraints::FreezePositionX},
    {"FreezePositionY", BodyConstraints::FreezePositionY},
    {"FreezePositionZ", BodyConstraints::FreezePositionZ},
    {"FreezeRotationX", BodyConstraints::FreezeRotationX},
    {"FreezeRotationY", BodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", BodyConstraints::FreezeRotationZ},
    {"FreezePosition", BodyConstraints::FreezePosition},
    {"FreezeRotation", BodyConstraints::FreezeRotation},
    {"FreezeAll", BodyConstraints::FreezeAll},
};

const ConstraintName* FindConstraint(const std::string& name) {
    for (const auto& c : kConstraintNames)
        if (name == c.name) return &c;
    return nullptr;
}

// The body in the world with its shape built (syncs once when it was just added).
BodyState* Live(const RigidBody& body) {
    BodyState* state = StateAccess::Of(body);
    if (!state) return nullptr;
    if (!state->inWorld || state->shapeDirty)
        if (auto* world = physics_detail::WorldOf(body)) world->Sync();
    // Looked up again so that the pointer and inWorld are as Sync left them.
    state = StateAccess::Of(body);
    return state && state->inWorld ? state : nullptr;
}

BodyState* LiveDynamic(const RigidBody& body) {
    BodyState* state = Live(body);
    return state && !body.IsKinematic() ? state : nullptr;
}

}  // namespace

BL_REGISTER_COMPONENT(RigidBody, t) {
    t.Field("mass", &RigidBody::mass);
    t.Field("drag", &RigidBody::drag);
    t.Field("angularDrag", &RigidBody::angularDrag);
    t.Field("useGravity", &RigidBody::useGravity);
    t.Field("isKinematic", &RigidBody::isKinematic);
    t.Field("constraints", &RigidBody::constraints);
    t.Operation("SetKinematic", &RigidBody::SetKinematic);
    t.Operation("SetUseGravity", &RigidBody::SetUseGravity);
    t.Operation("WakeUp", &RigidBody::WakeUp);
    t.Operation("Sleep", &RigidBody::Sleep);
}

std::string FieldCodec<BodyConstraints>::Check(const Value& v) {
    const char* expected =
        "a list of constraint names (FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, "
        "FreezeRotation, FreezeAll, None)";
    // Read dereferences the result of FindConstraint untested, so every unknown name has to be
    // turned away here. An empty list passes and means no constraints.
    if (!v.IsArray()) return expected;
    for (const Value& item : v.AsArray())
        if (!item.IsString() || !FindConstraint(item.AsString())) return expected;
    return "";
}

void FieldCodec<BodyConstraints>::Read(BodyConstraints& f, const Value& v, const RefResolver&) {
    f.bits = 0;
    // Names add up: FreezePositionY (4) with FreezeRotation (16 + 32 + 64) gives 116. The value
    // must have passed Check.
    for (const Value& item : v.AsArray()) f.bits |= FindConstraint(item.AsString())->bits;
}

Value FieldCodec<BodyConstraints>::Write(const BodyConstraints& f, const RefWriter&) {
    Value::Array names;
    for (const auto& c : kConstraintNames) {
        // Has(0) is true for any value, so None would be written every time. The combined names
        // would repeat their axes: FreezeRotation is written as its three axis names, which read
        // back to the same bits.
        if (c.bits == 0 || c.bits == BodyConstraints::FreezePosition ||
            c.bits == BodyConstraints::FreezeRotation || c.bits == BodyConstraints::FreezeAll)
            continue;
        if (f.Has(c.bits)) names.emplace_back(c.name);
    }
    return Value(std::move(names));
}

glm::vec3 ExplosionPush(float strength, const glm::vec3& center, float radius,
                        float upwardsModifier, const glm::vec3& point) {
    // Distance is taken from the real centre; the lowering only tilts the direction. With strength
    // 100, radius 5, the centre at the origin and modifier 1, the point (3, 0, 0) has falloff 0.4
    // and direction (3, 1, 0) normalised, so the push is about (37.9, 12.6, 0).
    const float distance = glm::length(point - center);
    if (radius > 0 && distance >= radius) return glm::vec3(0.0f);
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    glm::vec3 dir = point - (center - glm::vec3(0, upwardsModifier, 0));
    const float len = glm::length(dir);
    // A point on the lowered centre has no direction to normalise, so it is pushed straight up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0, 1, 0);
    return dir * strength * falloff;
}

RigidBody::~RigidBody() = default;

void RigidBody::OnEnable() {
    if (auto* world = physics_detail::WorldOf(*this)) world->AddBody(*this);
}

void RigidBody::OnDisable() {
    if (auto* world = physics_detail::WorldOf(*this)) world->RemoveBody(*this);
}

void RigidBody::ApplySettings() {
    BodyState* state = _state;
    if (!state) return;
    if (auto* world = physics_detail::WorldOf(*this)) {
        world->ApplyBodySettings(*state);
        // Bullet does not integrate a sleeping body, so new gravity or constraints would not show
        // until something else woke it.
        if (state->rb->isInWorld()) state->rb->activate(true);
    }
}

void RigidBody::SetMass(float kg) {
    mass = kg;
    ApplySettings();
}

void RigidBody::SetDrag(float d) {
    drag = d;
    ApplySettings();
}

void RigidBody::SetAngularDrag(float d) {
    angularDrag = d;
    ApplySettings();
}

void RigidBody::SetUseGravity(bool use) {
    useGravity = use;
    ApplySettings();
}

void RigidBody::SetKinematic(bool kinematic) {
    // A change of kind goes through BodyKindChanged rather than ApplySettings; an equal value
    // returns early to spare that work.
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    if (!_state) return;
    if (auto* world = physics_detail::WorldOf(*this)) world->BodyKindChanged(*this);
}

void RigidBody::SetConstraints(BodyConstraints c) {
    constraints = c;
    ApplySettings();
}

glm::vec3 RigidBody::Velocity() const {
    BodyState* s = Live(*this);
    return s ? ToGlm(s->rb->getLinearVelocity()) : glm::vec3(0.0f);
}

void RigidBody::SetVelocity(const glm::vec3& v) {
    if (BodyState* s = LiveDynamic(*this)) {
        // setLinearVelocity does not apply the linear factor itself; multiplying here keeps an
        // axis with factor 0 still.
        s->rb->setLinearVelocity(ToBt(v) * s->rb->getLinearFactor());
        s->rb->activate(true);
    }
}

glm::vec3 RigidBody::AngularVelocity() const {
    BodyState* s = Live(*this);
    return s ? ToGlm(s->rb->getAngularVelocity()) : glm::vec3(0.0f);
}

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
    if (BodyState* s = LiveDynamic(*this)) {
        s->rb->setAngularVelocity(ToBt(w) * s->rb->getAngularFactor());
        s->rb->activate(true);
    }
}

glm::vec3 RigidBody::PointVelocity(const glm::vec3& worldPoint) const {
    BodyState* s = Live(*this);
    if (!s) return glm::vec3(0.0f);
    // Bullet adds the spin's share, angular velocity cross offset: turning at (0, 0, 2), a point 3
    // m along x from the centre of mass gains (0, 6, 0). The offset is in world axes despite the
    // function's name.
    return ToGlm(
        s->rb->getVelocityInLocalPoint(ToBt(worldPoint) - s->rb->getCenterOfMassPosition()));
}

glm::vec3 RigidBody::WorldCenterOfMass() const {
    BodyState* s = Live(*this);
    // Outside the world there is no computed centre, so the object's position stands in.
    return s ? ToGlm(s->rb->getCenterOfMassPosition()) : GetTransform().Position();
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    BodyState* s = LiveDynamic(*this);
    if (!s) return;
    btRigidBody& rb = *s->rb;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first yields the acceleration asked
            // for: 2 m/s^2 on 10 kg becomes 20 N. The floor keeps a zero mass field from
            // cancelling the force.
            rb.applyCentralForce(f * std::max(mass, physics_detail::kMinDynamicMass));
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // The apply functions use the linear factor themselves; setting the velocity directly
            // has to do it here.
            rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
            break;
    }
    rb.activate(true);
}

void RigidBody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    AddForce(GetTransform().TransformDirection(localForce), mode);
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    BodyState* s = LiveDynamic(*this);
    if (!s) return;
    btRigidBody& rb = *s->rb;
    const btVector3 t = ToBt(torque);
    // Acceleration and VelocityChange ignore the inertia: turn them into torque through it.
    const btMatrix3x3 inertia = rb.getInvInertiaTensorWorld().determinant() != 0
                                    ? rb.getInvInertiaTensorWorld().inverse()
                                    : btMatrix3x3::getIdentity();
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies torque by the inverse inertia, which cancels this: with inertia 4
            // about an axis, 3 rad/s^2 becomes torque 12. If the inverse tensor is singular, the
            // identity makes this a plain torque.
            rb.applyTorque(inertia * t);
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
            break;
    }
    rb.activate(true);
}

void RigidBody::AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
    AddTorque(GetTransform().TransformDirection(localTorque), mode);
}

void RigidBody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
    BodyState* s = LiveDynamic(*this);
    if (!s) return;
    btRigidBody& rb = *s->rb;
    // Bullet expects the offset from the centre of mass in world axes, not the point itself.
    const btVector3 rel = ToBt(worldPoint) - rb.getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rb.applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            rb.applyForce(f * std::max(mass, physics_detail::kMinDynamicMass), rel);
            break;
        case ForceMode::Impulse:
            rb.applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // The centre of mass gains exactly the given velocity (5 m/s on 2 kg is an impulse of
            // 10 N·s), but the spin still depends on the inertia.
            rb.applyImpulse(f * std::max(mass, physics_detail::kMinDynamicMass), rel);
            break;
    }
    rb.activate(true);
}

void RigidBody::AddExplosionForce(float strength, const glm::vec3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
    BodyState* s = LiveDynamic(*this);
    if (!s) return;
    btVector3 lo, hi;
    s->rb->getAabb(lo, hi);
    // For bounds from -1 to 1 on each axis, a centre at (3, 0, 0) gives (1, 0, 0), so the falloff
    // uses distance 2. A centre inside the bounds is its own nearest point and gets full strength.
    const glm::vec3 nearest = glm::clamp(center, ToGlm(lo), ToGlm(hi));
    glm::vec3 push = ExplosionPush(strength, center, radius, upwardsModifier, nearest);
    // Returning here leaves a body out of reach asleep, since AddForceAtPosition would wake it.
    if (push == glm::vec3(0.0f)) return;
    // From inside the bounds the push points from the centre through the centre of mass.
    if (glm::length(nearest - center) < 1e-4f) {
        const glm::vec3 com = ToGlm(s->rb->getCenterOfMassPosition());
        const glm::vec3 dir = com - (center - glm::vec3(0, upwardsModifier, 0));
        // Only the direction changes; the length is kept. If the centre of mass lies on the
        // lowered centre, the earlier push stands.
        if (glm::length(dir) > 1e-6f) push = glm::normalize(dir) * glm::length(push);
    }
    AddForceAtPosition(push, nearest, mode);
}

void RigidBody::MovePosition(const glm::vec3& position) {
    GetTransform().SetPosition(position);
}

void RigidBody::MoveRotation(const glm::quat& rotation) {
    GetTransform().SetRotation(rotation);
}

bool RigidBody::IsSleeping() const {
    BodyState* s = Live(*this);
    // A kinematic body never counts as sleeping, whatever its activation state.
    return s && !isKinematic && !s->rb->isActive();
}

void RigidBody::Sleep() {
    if (BodyState* s = LiveDynamic(*this)) {
        // Sleeping alone does not clear the velocities in Bullet, so the body would resume its old
        // motion on waking.
        s->rb->setLinearVelocity(btVector3(0, 0, 0));
        s->rb->setAngularVelocity(btVector3(0, 0, 0));
        s->rb->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::WakeUp() {
    if (BodyState* s = LiveDynamic(*this)) s->rb->activate(true);
}

}  // namespace engine
