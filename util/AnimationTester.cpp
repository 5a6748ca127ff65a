/*
 * Triggers animations on demand through two components that share one pattern: Init fills an unset
 * reference from the same object, and Play uses it.
 */
#include "util/AnimationTester.h"

#include "engine/content/ComponentRegistry.h"

void AnimationTester_Animator::Init() {
    if (!animator) animator = GetComponent<engine::Animator>();
}

void AnimationTester_Animator::Play() {
    // Play does not check the reference, so it must be assigned or found by Init first.
    animator->SetTrigger("Play");
}

void AnimationTester_Legacy::Init() {
    if (!anim) anim = GetComponent<engine::ClipPlayer>();
}

void AnimationTester_Legacy::Play() {
    // The same precondition holds here: anim must be set before this call.
    anim->Play();
}

BL_REGISTER_COMPONENT(AnimationTester_Animator, t) {
    t.Base<engine::Behaviour>();
    t.Field("animator", &AnimationTester_Animator::animator);
    t.Operation("Init", &AnimationTester_Animator::Init);
    t.Operation("Play", &AnimationTester_Animator::Play);
}

BL_REGISTER_COMPONENT(AnimationTester_Legacy, t) {
    t.Base<engine::Behaviour>();
    t.Field("anim", &AnimationTester_Legacy::anim);
    t.Operation("Init", &AnimationTester_Legacy::Init);
    t.Operation("Play", &AnimationTester_Legacy::Play);
}
