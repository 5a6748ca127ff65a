#pragma once
// PlayerIKController: pins the character's hands to two target transforms (the sword's grips)
// during the body animator's inverse-kinematics pass, whatever the body animation does. It sits
// on the animator's object, which calls it after writing each frame's pose.
//
// With `ikActive` off both hands are released (weights 0). With it on, each hand that has a
// target goes to it fully (position and rotation); a hand without a target keeps whatever
// weights it had.

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorIkReceiver.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class PlayerIKController : public engine::Behaviour, public engine::AnimatorIkReceiver {
public:
    engine::Ref<engine::Animator> animator;
    bool ikActive = false;
    engine::Ref<engine::Transform> rightHandObj;
    engine::Ref<engine::Transform> leftHandObj;

    void OnAnimatorIK(engine::Animator& caller) override;

private:
    static void Pin(engine::Animator& body, engine::IkGoal hand, const engine::Transform& target);
    static void Release(engine::Animator& body, engine::IkGoal hand);
};
