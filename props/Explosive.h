#pragma once
// Explosive: a barrel the sword sets off. The blast kills every enemy whose shape lies within
// `radius` of the explosive, throws every rigid body found there, plays one heavy haptic pulse
// and removes the explosive; its particle effect is detached first so it plays on afterwards.
// A blast never damages the player and never sets off another explosive (it only pushes it).
//
// Trace: `explosion` {object, hits}, `hits` being the number of shapes the blast reached.
// OnExploded is raised after each blast with its centre (the game's feel shakes the camera).

#include <glm/glm.hpp>
#include "enemies/ISliceableAlt.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleEffect.h"

class Explosive : public engine::Behaviour, public ISliceableAlt {
public:
    static inline engine::Event<glm::vec3> OnExploded;

    float radius = 0.0f;      // world units
    float force = 0.0f;       // strength of the explosion impulse
    float upwardsMod = 1.0f;  // metres the push's centre is lowered by, lifting what it throws
    engine::Ref<engine::ParticleEffect> ps;

    // The sword's cut sets it off.
    void OnSlice() override;
    // Bindable: the blast. An explosive blows up once; later calls do nothing.
    void Explode();
    // Bindable: removes the explosive's object (at the end of the frame).
    void Deactivate();

private:
    void PlayBlastEffect();
    bool _exploded = false;
};
