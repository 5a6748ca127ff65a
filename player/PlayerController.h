#pragma once
// PlayerController: the player character. It steers the character mover from the on-screen
// joystick once per frame and moves it with gravity once per physics step, turns its control
// frame when the level turns, counts kills (a spin attack after `killsToSpecial`), performs the
// power attack, and dies from one unguarded hit, which ends the level with a loss.
//
// Wiring at start: the input singleton and its joystick, the level's camera rig
// (LevelController::inst->cam), and KillCount as a listener of the level's OnEnemyDeath.
//
// Each frame (while controls are on): the joystick's direction laid on the ground is
// `_moveDir`; Move sets the horizontal `_velocity` from it and Rotate turns the character
// toward it (or, during the spin attack, lets the graphics follow the sword). With a
// RagdollDriver the axes go to the driver instead and the mover is never steered. Every frame
// the camera rig's horizontal axis gets `_moveDir.x` and the animation hears the mover's
// velocity.
// Each physics step, whatever the flags: gravity (restarted at one second's worth while
// grounded and sinking), the move by `_velocity` turned by `movementBias`, and the landing
// check against the grounded flag recorded at the end of the last frame.
//
// Angles are degrees; a positive yaw about the world's up axis turns forward (+z) toward +x.
// `_velocity` is kept in the control frame, before the `movementBias` yaw.
//
// Delayed steps of the spin and power attacks are hosted by this component and end with it;
// the invincibility window runs on the shared scheduler and does nothing once the player is
// gone.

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
#include "engine/render/TrailRenderer.h"
#include "engine/routine/Routine.h"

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
    // Seconds of game time between two `player_state` trace events.
    static constexpr float kStateTraceInterval = 1.0f;
    // Squared length below which the joystick counts as centred.
    static constexpr float kMinMoveDirSq = 1e-10f;
    // Seconds from the power attack's strike to its second burst.
    static constexpr float kSecondBurstDelay = 0.3f;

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
    engine::Ref<engine::TrailRenderer> swordTrail;  // emits during the spin attack; may be unset
    int killsToSpecial = 5;
    engine::PersistentEvent<> OnKill;  // raised on every write of Kills, before the store
    engine::Ref<engine::SceneObject> shield;
    engine::Ref<engine::SceneObject> powerAttackGo;
    engine::Ref<engine::ParticleEffect> powerAttackPS;
    engine::Ref<engine::ParticleEffect> powerAttackPS2;
    bool invincible = false;

    int Kills() const { return kills; }

    // Deadly damage: ignored while invincible or dead unless `force`; a forced hit repeats the
    // whole death.
    void GetDamage(bool force) override;
    // Adds `angle` degrees to the control frame's yaw.
    void TakeTurn(float angle);
    // Controls on or off; off also stops the horizontal motion.
    void EnableControls(bool enable);
    // `time` seconds of invincibility on the shared scheduler (with the shield shown when asked).
    // Windows do not nest: the first to end clears `invincible`.
    void Invincible(float time, bool shieldEffect);
    // The power attack: stands still, strikes everything around at powerAttackHalfTime.
    void PowerAttack();
    // Writes `player_state` {position, velocity, yaw} to the trace now.
    void TraceState() const;

    bool IsDead() const { return _dead; }
    bool CanControl() const { return _canControl; }
    bool CanMove() const { return _canMove; }
    bool CanRotate() const { return _canRotate; }
    const glm::vec3& ControlVelocity() const { return _velocity; }
    const glm::vec3& MoveDir() const { return _moveDir; }

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    friend class LevelController;

    // Movement steps.
    void ReadJoystick();
    void Move();
    void Rotate();
    void Gravity(engine::CharacterMover& mover);
    void CheckLand(engine::CharacterMover& mover);
    void TraceStateOnSchedule();

    // Combat steps.
    void SetKills(int value);  // the write side of Kills: OnKill first, then the store
    void KillCount();
    void SpinAttack();
    void SpinAttackEnd();
    void PowerAttackStrike();
    void PowerAttackEnd();
    void DropSword();
    void PlaySwordParticle(bool play);
    static void SetObjectActive(const engine::Ref<engine::SceneObject>& object, bool active);
    static engine::Routine InvincibleHelp(engine::Ref<PlayerController> self, float time,
                                          bool shieldEffect);

    engine::Ref<InputController> _input;
    engine::Ref<engine::ui::FloatingJoystick> _joystick;
    int kills = 0;
    glm::vec3 _moveDir{0.0f};
    glm::quat _moveRot{0, 0, 0, 0};  // no valid rotation until the joystick first moves
    glm::vec3 _velocity{0.0f};
    bool _canMove = false;
    bool _canRotate = false;
    bool _canControl = false;
    bool _dead = false;
    bool _isGroundedLast = false;
    bool _hasMoveRot = false;
    float _nextStateTrace = 0;  // scaled clock of the next `player_state`
};
