/*
 * Hands are steered through the animator's IK weights, where 1 makes the goal win over the
 * animated pose and 0 gives the hand back to it. Each pass either releases both hands or pins
 * those that have a target, and nothing is remembered here between passes.
 */
#include "player/PlayerIKController.h"

#include "engine/content/ComponentRegistry.h"

BL_REGISTER_COMPONENT(PlayerIKController, t) {
    t.Base<engine::Behaviour>();
    t.Field("animator", &PlayerIKController::animator);
    t.Field("ikActive", &PlayerIKController::ikActive);
    t.Field("rightHandObj", &PlayerIKController::rightHandObj);
    t.Field("leftHandObj", &PlayerIKController::leftHandObj);
}

void PlayerIKController::OnAnimatorIK(engine::Animator& caller) {
    engine::Animator* body = animator.Get();
    // The hands driven are those of the wired `animator`; `caller` is not consulted, and an empty
    // reference makes the pass do nothing.
    if (!body) return;
    if (!ikActive) {
        Release(*body, engine::IkGoal::RightHand);
        Release(*body, engine::IkGoal::LeftHand);
        return;
    }
    if (const engine::Transform* target = rightHandObj.Get())
        Pin(*body, engine::IkGoal::RightHand, *target);
    if (const engine::Transform* target = leftHandObj.Get())
        Pin(*body, engine::IkGoal::LeftHand, *target);
}

void PlayerIKController::Pin(engine::Animator& body, engine::IkGoal hand,
                             const engine::Transform& target) {
    body.SetIKPositionWeight(hand, 1);
    body.SetIKRotationWeight(hand, 1);
    // Read afresh in each call, so the hand follows a target that moves.
    body.SetIKPosition(hand, target.Position());
    body.SetIKRotation(hand, target.Rotation());
}

void PlayerIKController::Release(engine::Animator& body, engine::IkGoal hand) {
    body.SetIKPositionWeight(hand, 0);
    body.SetIKRotationWeight(hand, 0);
}
