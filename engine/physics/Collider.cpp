/*
 * Puts a collider into the physics world while it is enabled and passes later edits on to it. The
 * setters store the field before calling Refresh, so the world is told once the new value is in
 * place. While _state is null, Refresh does nothing and WorldBounds returns an empty box.
 */
#include "engine/physics/Collider.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

BL_REGISTER_COMPONENT(Collider, t) {
    t.Field("center", &Collider::center);
    t.Field("isTrigger", &Collider::isTrigger);
}

Collider::~Collider() = default;

void Collider::OnEnable() {
    if (auto* world = physics_detail::WorldOf(*this)) world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (auto* world = physics_detail::WorldOf(*this)) world->RemoveCollider(*this);
}

void Collider::SetCenter(const glm::vec3& c) {
    center = c;
    Refresh();
}

void Collider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    Refresh();
}

void Collider::Refresh() {
    if (!_state) return;
    if (auto* world = physics_detail::WorldOf(*this)) world->ColliderChanged(*this);
}

// Walks up from the collider's own object, so the nearest body wins; an inactive or disabled one
// is passed over and the search goes on.
RigidBody* Collider::AttachedRigidBody() const {
    if (Shape() == ColliderShape::Mover) return nullptr;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        RigidBody* rb = t->GetObject().GetComponent<RigidBody>();
        if (rb && rb->IsActiveAndEnabled()) return rb;
    }
    return nullptr;
}

Bounds Collider::WorldBounds() const {
    if (!_state) return {};
    auto* world = physics_detail::WorldOf(*this);
    if (!world) return {};
    world->Sync();
    // Tested again after Sync, so the box comes from the shape that Sync left in place.
    if (!_state || !_state->built.shape) return {};
    btVector3 lo, hi;
    _state->built.shape->getAabb(physics_detail::PhysicsWorld::ShapeFrame(*_state), lo, hi);
    return {physics_detail::ToGlm(lo), physics_detail::ToGlm(hi)};
}

glm::mat4 Collider::ShapeToWorld() const {
    // The centre is offset before the object's matrix applies: with scale 2, a center of (0, 1, 0)
    // ends up 2 metres away.
    return glm::translate(GetTransform().LocalToWorldMatrix(), center);
}

}  // namespace engine
