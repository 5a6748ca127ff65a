#pragma once
// FixedJoint: holds its object's RigidBody in the pose it has relative to `connectedBody`
// (or to the world when that is empty) at the moment the joint enters the world.
// A joint whose load passes `breakForce` (newtons, over a physics step) breaks: it leaves
// the world for good and IsBroken() turns true. The two bodies do not collide with each
// other unless `enableCollision`.

#include <limits>

#include "engine/content/PrivateFields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class RigidBody;
namespace physics_detail {
struct JointState;
struct StateAccess;
}  // namespace physics_detail

class FixedJoint : public Component {
    BL_PRIVATE_FIELDS(FixedJoint);
    friend struct physics_detail::StateAccess;

public:
    ~FixedJoint() override;

    // Settings (the scene file's fields of the same names). Each setter rebuilds a joint in
    // the world at once, from the bodies' present poses.
    const Ref<RigidBody>& ConnectedBody() const { return connectedBody; }
    void SetConnectedBody(Ref<RigidBody> body);
    float BreakForce() const { return breakForce; }
    void SetBreakForce(float newtons);
    bool EnableCollision() const { return enableCollision; }
    void SetEnableCollision(bool enable);

    bool IsBroken() const { return _broken; }
    // Rebuilds the joint from the bodies' present poses.
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<RigidBody> connectedBody;
    float breakForce = std::numeric_limits<float>::max();  // the largest float: never breaks
    bool enableCollision = false;
    physics_detail::JointState* _state = nullptr;
    bool _broken = false;
};

}  // namespace engine
