#pragma once
// Two small test components: one fires the animator trigger "Play", one plays the default clip
// of a simple clip player. Scene events or replays call their Play.

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class AnimationTester_Animator : public engine::Behaviour {
public:
    // Takes the animator on the same object when none is set.
    void Init();
    void Play();

    engine::Ref<engine::Animator> animator;
};

class AnimationTester_Legacy : public engine::Behaviour {
public:
    // Takes the clip player on the same object when none is set.
    void Init();
    void Play();

    engine::Ref<engine::ClipPlayer> anim;
};
