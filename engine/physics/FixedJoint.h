#pragma once
// FixedJoint: holds its object's RigidBody in the pose it has relative to `connectedBody`
// (or to the world when that is empty) at the moment the joint enters the world.
// A joint whose load passes `breakForce` (newtons, over a physics step) breaks: it leaves
// the world for good and IsBroken() turns true. The two bodies do not collide with each
// other unless `enableCollision`.

#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class RigidBody;
namespace physics_detail {
struct JointState;
}

class FixedJoint : public Component {
public:
    ~FixedJoint() override;

    Ref<RigidBody> connectedBody;
    float breakForce = std::numeric_limits<float>::max();  // the largest float: never breaks
    bool enableCollision = false;

    bool IsBroken() const { return _broken; }
    // Rebuilds the joint from the bodies' present poses.
    void Refresh();

    physics_detail::JointState* State() const { return _state; }
    void SetState(physics_detail::JointState* state) { _state = state; }
    void MarkBroken() { _broken = true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    physics_detail::JointState* _state = nullptr;
    bool _broken = false;
};

}  // namespace engine
