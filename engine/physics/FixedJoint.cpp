/*
 * Adds a joint to the physics world on enable and removes it on disable. The setters store their
 * value and go through Refresh, which rebuilds a live joint.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

BL_REGISTER_COMPONENT(FixedJoint, t) {
    t.Field("connectedBody", &FixedJoint::connectedBody);
    t.Field("breakForce", &FixedJoint::breakForce);
    t.Field("enableCollision", &FixedJoint::enableCollision);
}

FixedJoint::~FixedJoint() = default;

void FixedJoint::OnEnable() {
    if (auto* world = physics_detail::WorldOf(*this)) world->AddJoint(*this);
}

void FixedJoint::OnDisable() {
    if (auto* world = physics_detail::WorldOf(*this)) world->RemoveJoint(*this);
}

void FixedJoint::SetConnectedBody(Ref<RigidBody> body) {
    connectedBody = body;
    Refresh();
}

void FixedJoint::SetBreakForce(float newtons) {
    breakForce = newtons;
    Refresh();
}

void FixedJoint::SetEnableCollision(bool enable) {
    enableCollision = enable;
    Refresh();
}

// Outside a world, or while inactive or disabled, nothing is rebuilt and the stored settings stay
// for a later OnEnable. The old joint must go before the new one is added; the closing Sync brings
// the world up to date before the setter returns.
void FixedJoint::Refresh() {
    auto* world = physics_detail::WorldOf(*this);
    if (!world || !IsActiveAndEnabled()) return;
    world->RemoveJoint(*this);
    world->AddJoint(*this);
    world->Sync();
}

}  // namespace engine
