#pragma once
// Engine-internal: the physics world's records on its components and the world behind a
// PhysicsSystem, reachable from the physics module's .cpp files only.

#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace engine::physics_detail {

struct BodyState;
struct ColliderState;
struct JointState;
class PhysicsWorld;

struct StateAccess {
    static BodyState* Of(const RigidBody& body) { return body._state; }
    static void Set(RigidBody& body, BodyState* state) { body._state = state; }
    static ColliderState* Of(const Collider& collider) { return collider._state; }
    static void Set(Collider& collider, ColliderState* state) { collider._state = state; }
    static JointState* Of(const FixedJoint& joint) { return joint._state; }
    static void Set(FixedJoint& joint, JointState* state) { joint._state = state; }
    static void MarkBroken(FixedJoint& joint) { joint._broken = true; }
    static PhysicsWorld& WorldOf(PhysicsSystem& system) { return *system._impl; }
};

}  // namespace engine::physics_detail
