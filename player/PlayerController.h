#pragma once
// PlayerController: the player character. It steers the character mover from the on-screen
// joystick once per frame and moves it with gravity once per physics step, turns its control
// frame when the level turns, counts kills (a spin attack after `killsToSpecial`), performs the
// power attack, and dies from one unguarded hit, which ends the level with a loss.
//
// Wiring at start: the input singleton and its joystick, the level's camera rig
// (LevelController::inst->cam), and KillCount as a listener of the level's OnEnemyDeath.
//
// Angles are degrees; a positive yaw about the world's up axis turns forward (+z) toward +x.
// `_velocity` is kept in the control frame, before the `movementBias` yaw.

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "enemies/IDamageable.h"
#include "engine/camera/FreeLookRig.h"
#include "engine/content/PersistentEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterMover.h"
#include "engine/render/ParticleEffect.h"

class InputController;
class PlayerAnimationController;
namespace engine {
class RagdollDriver;
namespace ui {
class FloatingJoystick;
}
}  // namespace engine

class PlayerController : public engine::Behaviour, public IDamageable {
public:
    // Movement (designer-set unless noted).
    engine::Ref<PlayerAnimationController> anim;
    engine::Ref<engine::CharacterMover> cc;
    engine::Ref<engine::Transform> sword;
    engine::Ref<engine::Transform> GFX;
    engine::Ref<engine::RagdollDriver> ragdollDriver;  // optional
    engine::Ref<engine::FreeLookRig> cam;              // from the level controller at start
    bool altMove = false;
    float moveSpeed = 6.0f;       // units per second
    float xSpeedMulty = 0.5f;     // sideways factor while altMove is false
    float rotationSpeed = 10.0f;  // interpolation factor per second toward the facing target
    float movementBias = 0.0f;    // yaw of the control frame, degrees

    // Combat.
    float spinAttackTime = 1.0f;       // seconds
    float powerAttackTime = 1.0f;      // seconds
    float powerAttackHalfTime = 0.5f;  // seconds from the start to the strike
    float powerAttackRadius = 4.0f;    // world units
    engine::Ref<engine::ParticleEffect> swordParticle;
    int killsToSpecial = 5;
    engine::PersistentEvent<> OnKill;  // raised on every write of Kills, before the store
    engine::Ref<engine::SceneObject> shield;
    engine::Ref<engine::SceneObject> powerAttackGo;
    engine::Ref<engine::ParticleEffect> powerAttackPS;
    engine::Ref<engine::ParticleEffect> powerAttackPS2;
    bool invincible = false;

    int Kills() const { return kills; }

    // Deadly damage: ignored while invincible or dead unless `force`.
    void GetDamage(bool force) override;
    // Adds `angle` degrees to the control frame's yaw.
    void TakeTurn(float angle);
    // Controls on or off; off also stops the horizontal motion.
    void EnableControls(bool enable);
    // `time` seconds of invincibility on the shared scheduler (with the shield shown when asked).
    void Invincible(float time, bool shieldEffect);
    // The power attack: stands still, strikes everything around at powerAttackHalfTime.
    void PowerAttack();

    bool IsDead() const { return _dead; }
    bool CanControl() const { return _canControl; }
    const glm::vec3& ControlVelocity() const { return _velocity; }

protected:
    void Start() override;

private:
    friend class LevelController;

    // The write side of Kills: OnKill first, then the store.
    void SetKills(int value);
    void KillCount();

    int kills = 0;
    glm::vec3 _moveDir{0.0f};
    glm::quat _moveRot{0, 0, 0, 0};  // no valid rotation until the joystick first moves
    glm::vec3 _velocity{0.0f};
    bool _canMove = false;
    bool _canRotate = false;
    bool _canControl = false;
    bool _dead = false;
    bool _isGroundedLast = false;
};
