#pragma once
// AnimatorIkReceiver: implemented by a behaviour on an animator's object that sets the
// animator's inverse-kinematics goals. Each frame, after the pose is written, the animator calls
// every such behaviour that is enabled and active, then the listeners of Animator::OnAnimatorIK,
// and then moves the hands to their goals.

namespace engine {

class Animator;

class AnimatorIkReceiver {
public:
    virtual ~AnimatorIkReceiver() = default;
    // Set goals with Animator::SetIKPosition, SetIKRotation and their weights. Goals and weights
    // persist from frame to frame until set again.
    virtual void OnAnimatorIK(Animator& animator) = 0;
};

}  // namespace engine
