#pragma once
// Engine-internal: the Bullet world behind PhysicsSystem and the records it keeps for each
// collider, body and joint. Only the physics module's .cpp files include this header.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsDebugData.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/StateAccess.h"

namespace engine {
class World;
class CharacterMover;
}  // namespace engine

namespace engine::physics_detail {

class ContactTracker;

enum class BodyKind : uint8_t { Static, Kinematic, Dynamic, Mover };

// kg: a dynamic body never weighs less than this (mass 0 would make it static in Bullet).
constexpr float kMinDynamicMass = 1e-6f;

struct BodyState;
struct ColliderState;

// The user pointer of every collision object in the world.
struct Proxy {
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    int layer = 0;
    BodyState* body = nullptr;          // the body it is or belongs to
    ColliderState* collider = nullptr;  // standalone collider objects only
};

// A collision shape and what it needs kept alive.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btStridingMeshInterface> mesh;
    glm::vec3 offset{0.0f};  // where the shape's origin sits in the collider's local space
};

struct ColliderState {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    uint64_t serial = 0;  // order of entering the world
    size_t slot = 0;      // index in PhysicsWorld's list
    bool isMover = false;

    BuiltShape built;
    bool shapeDirty = true;
    glm::vec3 builtScale{0.0f};
    bool builtForBody = false;  // built as a part of a dynamic body (meshes become hulls)

    BodyState* body = nullptr;                  // the body it moves with
    bool builtTrigger = false;                  // isTrigger when its object was set up
    std::unique_ptr<btCollisionObject> object;  // standalone: static, trigger or mover
    bool inWorld = false;
    bool setupDirty = true;  // the standalone object must be (re)made
    Proxy proxy;

    uint64_t transformVersion = 0;
    int layer = 0;
    btTransform localToBody;  // attached solids: the shape's pose in the body's frame
    const Transform* transform = nullptr;
    const Transform* parent = nullptr;  // when it changes, the body it belongs to may too
    const SceneObject* owner = nullptr;
    // Whether the objects that receive this collider's callbacks had any behaviour, as of
    // the dispatch numbered `receiverEpoch`.
    uint32_t receiverEpoch = 0;
    bool hasReceivers = false;

    bool Standalone() const { return isMover || body == nullptr || collider->IsTrigger(); }
};

struct BodyState {
    RigidBody* body = nullptr;
    Ref<RigidBody> ref;
    size_t slot = 0;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderState*> solids;
    std::vector<ColliderState*> triggers;
    btTransform comOffset;  // centre of mass in the object's (unscaled) frame
    bool shapeDirty = true;
    bool inWorld = false;
    uint64_t transformVersion = 0;
    const Transform* transform = nullptr;
    const SceneObject* owner = nullptr;
    btVector3 linearBefore{0, 0, 0};  // velocities before the last step
    btVector3 angularBefore{0, 0, 0};
    bool activeBefore = false;
    Proxy proxy;

    BodyKind Kind() const { return body->IsKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic; }
};

struct JointState {
    FixedJoint* joint = nullptr;
    Ref<FixedJoint> ref;
    std::unique_ptr<btFixedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
};

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// Shapes (ShapeFactory.cpp). `scale` is the object's world scale; `forDynamicBody` turns
// triangle meshes into hulls.
BuiltShape BuildShape(const Collider& collider, const glm::vec3& scale, bool forDynamicBody);
// The hull of `points` (at least one) around their centroid, at `scale`. Safe on any thread.
BuiltShape BuildHullShape(const std::vector<glm::vec3>& points, const glm::vec3& scale);

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();

    World& GetWorld() { return _world; }
    btDiscreteDynamicsWorld& Bullet() { return *_dynamics; }

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    // Mass, damping, gravity flag, constraints.
    void ApplyBodySettings(BodyState& b);
    void BodyKindChanged(RigidBody& b);
    void AddJoint(FixedJoint& j);
    void RemoveJoint(FixedJoint& j);

    // Brings the Bullet world up to date with the components and transforms.
    void Sync();
    void Step(float dt);
    // After a step: dynamic bodies' poses to their transforms.
    void WriteBack();

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance, LayerMask mask, bool hitTriggers);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                         bool hitTriggers);

    // The collider behind a collision object (and a compound child index), nullptr if none.
    ColliderState* ColliderFor(const btCollisionObject* object, int childIndex) const;
    // The same for a ray or sweep result's object and shape part (null: no part).
    ColliderState* ColliderFor(const btCollisionObject* object,
                               const btCollisionWorld::LocalShapeInfo* part) const;
    // The same for one side of a contact test; compound children and plain shapes carry
    // their collider, triangles of a mesh do not.
    ColliderState* ColliderFor(const btCollisionObjectWrapper* side, int childIndex) const;
    BodyState* BodyFor(const btCollisionObject* object) const;
    // The world pose of a collider's shape origin (unscaled) and of a transform.
    static btTransform ShapeFrame(const ColliderState& c);
    static btTransform ObjectFrame(const Transform& t);

    glm::vec3 Gravity() const { return ToGlm(_dynamics->getGravity()); }
    void SetGravity(const glm::vec3& g);

    ContactTracker& Contacts() { return *_contacts; }
    const std::vector<std::unique_ptr<BodyState>>& Bodies() const { return _bodies; }
    const std::vector<std::unique_ptr<ColliderState>>& Colliders() const { return _colliders; }
    void CollectDebugData(PhysicsDebugData& out, bool shapes, bool contacts);

    // The character mover's queries (MoverSweeps.cpp).
    struct SweepHit {
        ColliderState* collider = nullptr;
        float fraction = 1;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
    };
    SweepHit SweepMover(ColliderState& mover, const glm::vec3& from, const glm::vec3& to);
    // A ray for the mover: what blocks it along from→to (its own hierarchy passed through).
    SweepHit RayForMover(const ColliderState& mover, const glm::vec3& from, const glm::vec3& to);
    // Pushes the mover out of what it overlaps; returns the correction applied.
    glm::vec3 RecoverMover(ColliderState& mover, const glm::vec3& position);
    // Whether a collider blocks a mover (layers, own hierarchy, triggers).
    bool BlocksMover(const ColliderState& mover, const ColliderState& other) const;

private:
    void Reattach();
    BodyState* FindBody(const Collider& c) const;
    void SyncCollider(ColliderState& c);
    void SyncBody(BodyState& b);
    void RebuildColliderShape(ColliderState& c);
    void RebuildBodyShape(BodyState& b);
    void SetUpStandalone(ColliderState& c);
    void RemoveStandalone(ColliderState& c);
    void AddBodyToWorld(BodyState& b);
    void RemoveBodyFromWorld(BodyState& b);
    void ReaddAll();
    void CreateJoints();
    void DestroyJoint(JointState& j);
    void CheckBrokenJoints();
    void DetachAll(BodyState& b);

    World& _world;
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::unique_ptr<ContactTracker> _contacts;

    std::vector<std::unique_ptr<ColliderState>> _colliders;
    std::vector<std::unique_ptr<BodyState>> _bodies;
    std::vector<std::unique_ptr<JointState>> _joints;
    uint64_t _nextSerial = 1;
    bool _attachDirty = false;
    bool _jointsDirty = false;
    uint64_t _layersVersion = 0;
    float _lastStep = 0.02f;
};

// The system's world for a component, nullptr when its world has no physics.
PhysicsWorld* WorldOf(const Component& c);

}  // namespace engine::physics_detail
