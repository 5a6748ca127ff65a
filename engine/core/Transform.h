#pragma once
// Transform: position, rotation and scale of a SceneObject relative to its parent, and the
// parent/children hierarchy. Every object has exactly one, created with it.
//
// Axes: +X right, +Y up, +Z forward. Rotations are unit quaternions; Euler angles are in
// degrees, applied Z first, then X, then Y (roll, pitch, yaw), and read back in [0, 360).
// World values are computed from the parent chain and cached; setting any value marks the
// subtree changed and bumps WorldVersion(), which other modules use to see movement.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform final : public Component {
public:
    // Local (relative to the parent; world when there is no parent).
    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;
    // The world scale, ignoring any skew a rotated parent may add.
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    // Turns the object so Forward() points along `forward` and Up() leans towards `up`.
    void SetForward(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    // Directions: rotation only (length kept).
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    // Vectors: rotation and scale.
    glm::vec3 TransformVector(const glm::vec3& local) const;
    glm::vec3 InverseTransformVector(const glm::vec3& world) const;

    // Moves by `delta` in world axes (or local axes when `local`).
    void Translate(const glm::vec3& delta, bool local = false);
    // Rotates by Euler degrees about local axes (or world axes when `!local`).
    void Rotate(const glm::vec3& eulerDegrees, bool local = true);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Turns so Forward() points at `target`; does nothing when target is at the position.
    void LookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
    void LookAt(const Transform& target, const glm::vec3& up = {0, 1, 0}) {
        LookAt(target.Position(), up);
    }

    // Hierarchy.
    Transform* Parent() const { return _parent; }
    // Re-parents; keeps the world pose when `worldPositionStays`, else keeps the local values.
    // Passing nullptr makes it a root of its scene. Cycles are refused (assertion).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    // Asserts 0 <= index < ChildCount().
    Transform& GetChild(int index) const;
    // nullptr when no direct child has that name; a path like "A/B" descends.
    Transform* Find(std::string_view path) const;
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Increases whenever this transform's world pose may have changed.
    uint64_t WorldVersion() const { return _worldVersion; }

    // Euler helpers (degrees, Z-X-Y order as above).
    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

private:
    friend class SceneObject;
    friend class ObjectStaging;
    friend class World;
    bool CanDisable() const override { return false; }
    void MarkDirty();
    void DetachFromParent();

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1, 0, 0, 0};
    glm::vec3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;

    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::quat _worldRotation{1, 0, 0, 0};
    mutable bool _dirty = true;
    uint64_t _worldVersion = 1;
};

}  // namespace engine
