#pragma once
// RigidBody: makes its object (with the colliders on it and on its descendants that have no
// body of their own) move under the simulation.
//
// Dynamic bodies are moved by the simulation; each physics step writes their pose to the
// transform. Setting the transform yourself teleports the body (its velocity is kept).
// Kinematic bodies follow their transform: move it (or call MovePosition/MoveRotation)
// and the step gives the body the velocity of that motion, so it pushes dynamic bodies and
// reports collisions with static and kinematic shapes.
// The centre of mass is the volume-weighted centre of the attached solid shapes.
// Units: kg, metres, seconds; angular velocity in radians per second, world axes.
// A body on an inactive object, or a disabled one, is not in the world; its colliders then
// act as static shapes if their objects stay active.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/content/PrivateFields.h"
#include "engine/core/Component.h"

namespace engine {

namespace physics_detail {
struct BodyState;
struct StateAccess;
}  // namespace physics_detail

// Freezes motion along or about world axes. Scene files write a list of names:
// "constraints": ["FreezePositionY", "FreezeRotation"].
struct BodyConstraints {
    enum Bits : uint32_t {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
    uint32_t bits = None;
    bool Has(uint32_t b) const { return (bits & b) == b; }
    bool operator==(const BodyConstraints&) const = default;
};

class CopyMap;

template <>
struct FieldCodec<BodyConstraints> {
    static std::string Check(const Value& v);
    static void Read(BodyConstraints& f, const Value& v, const RefResolver&);
    static Value Write(const BodyConstraints& f, const RefWriter&);
    // What writing and reading give: the named bits.
    static void Copy(BodyConstraints& to, const BodyConstraints& from, const CopyMap&) {
        to.bits = from.bits & BodyConstraints::FreezeAll;
    }
};

// How a force is applied: Force (N, over the step) and Acceleration (m/s^2, over the step,
// mass ignored) act continuously; Impulse (N·s) and VelocityChange (m/s, mass ignored) at once.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };
template <>
struct EnumNames<ForceMode> {
    static constexpr const char* names[] = {"Force", "Impulse", "VelocityChange", "Acceleration"};
};

// The push of an explosion on a point: zero beyond `radius` (or when radius > 0 and the
// point is exactly at the radius); otherwise `strength` × (1 − distance / radius) along the
// direction from the centre lowered by `upwardsModifier` metres to the point. A radius of
// 0 or less reaches everywhere with the full strength.
glm::vec3 ExplosionPush(float strength, const glm::vec3& center, float radius,
                        float upwardsModifier, const glm::vec3& point);

class RigidBody : public Component {
    BL_PRIVATE_FIELDS(RigidBody);
    friend struct physics_detail::StateAccess;

public:
    ~RigidBody() override;

    // Settings (the scene file's fields of the same names). Each setter applies at once to a
    // body in the world.
    float Mass() const { return mass; }  // kg
    void SetMass(float kg);
    float Drag() const { return drag; }  // linear damping, per second
    void SetDrag(float d);
    float AngularDrag() const { return angularDrag; }  // angular damping, per second
    void SetAngularDrag(float d);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool kinematic);
    BodyConstraints Constraints() const { return constraints; }
    void SetConstraints(BodyConstraints c);
    void SetConstraints(uint32_t bits) { SetConstraints(BodyConstraints{bits}); }

    // World-space velocities (zero when not in a world).
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    // The velocity of a world point moving with the body.
    glm::vec3 PointVelocity(const glm::vec3& worldPoint) const;
    glm::vec3 WorldCenterOfMass() const;

    // Forces and impulses wake the body. Relative variants take the body's local axes.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // ExplosionPush measured at the point of the body's bounds nearest `center`, applied there
    // (so the body may spin). Nothing beyond the radius.
    void AddExplosionForce(float strength, const glm::vec3& center, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    // Kinematic: where the body goes during the next step. Dynamic: teleport.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplySettings();

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    BodyConstraints constraints;
    physics_detail::BodyState* _state = nullptr;
};

}  // namespace engine
