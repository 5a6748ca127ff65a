#pragma once
// EnemyController: the life of one enemy. It feeds the enemy's animator from its navigation
// agent, switches its attack behaviour on and off as the player's body enters and leaves the
// enemy's detection trigger, and runs the death sequence once: the live model is swapped for
// a model of loose physics pieces thrown apart by random impulses, and the level controller
// hears of the death exactly once.
//
// The body's collision shape sits on the same object as this component, so the sword, the
// power attack and explosions find the enemy on the object they touch.

#include <glm/glm.hpp>

#include "enemies/EnemyAnimatorController.h"
#include "enemies/EnemyDetectAction.h"
#include "enemies/IDamageable.h"
#include "enemies/ISliceableAlt.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"

class EnemyController : public engine::Behaviour, public ISliceableAlt, public IDamageable {
public:
    engine::Ref<engine::NavAgent> nmAgent;
    engine::Ref<EnemyAnimatorController> anim;
    engine::Ref<EnemyDetectAction> detectAction;
    engine::Ref<engine::Collider> col;
    engine::Ref<engine::SceneObject> gfx;
    engine::Ref<engine::SceneObject> deadGfx;
    engine::Ref<engine::ParticleEffect> deathPs;
    bool dead = false;
    glm::vec2 explForceForward{0.0f};  // x = minimum, y = maximum
    glm::vec2 explForceRight{0.0f};
    bool gameStarted = false;

    // Runs the death sequence once; `force` is ignored (an enemy has no protection).
    void GetDamage(bool force) override;
    // The sword's cut: the same as GetDamage(false).
    void OnSlice() override;
    // Stops the attack behaviour (the level's end stops every enemy, dead or alive).
    void Stop();

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
