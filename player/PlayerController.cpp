/*
 * Carries the joystick's direction to the character mover and runs the player's attacks and death.
 * Update turns the stick into _moveDir and _velocity; FixedUpdate adds gravity, applies the
 * velocity and looks for a landing, so the two loops meet in _velocity and _isGroundedLast.
 * Attacks do not stop the loops: they clear _canMove or _canRotate, and a delayed step sets the
 * flag again. Kills arrive through the level's OnEnemyDeath, which is hooked up in Start, so the
 * level controller must be reachable by then.
 */
#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "enemies/EnemyController.h"
#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RagdollDriver.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/routine/Scheduler.h"
#include "engine/services/HapticsService.h"
#include "engine/services/Services.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/LevelController.h"
#include "player/InputController.h"
#include "player/PlayerAnimationController.h"

BL_REGISTER_COMPONENT(PlayerController, t) {
    t.Base<engine::Behaviour>();
    t.Field("anim", &PlayerController::anim);
    t.Field("cc", &PlayerController::cc);
    t.Field("sword", &PlayerController::sword);
    t.Field("GFX", &PlayerController::GFX);
    t.Field("ragdollDriver", &PlayerController::ragdollDriver);
    t.Field("altMove", &PlayerController::altMove);
    t.Field("moveSpeed", &PlayerController::moveSpeed);
    t.Field("xSpeedMulty", &PlayerController::xSpeedMulty);
    t.Field("rotationSpeed", &PlayerController::rotationSpeed);
    t.Field("movementBias", &PlayerController::movementBias);
    t.Field("spinAttackTime", &PlayerController::spinAttackTime);
    t.Field("powerAttackTime", &PlayerController::powerAttackTime);
    t.Field("powerAttackHalfTime", &PlayerController::powerAttackHalfTime);
    t.Field("powerAttackRadius", &PlayerController::powerAttackRadius);
    t.Field("swordParticle", &PlayerController::swordParticle);
    t.Field("swordTrail", &PlayerController::swordTrail);
    t.Field("killsToSpecial", &PlayerController::killsToSpecial);
    t.Field("OnKill", &PlayerController::OnKill);
    t.Field("shield", &PlayerController::shield);
    t.Field("powerAttackGo", &PlayerController::powerAttackGo);
    t.Field("powerAttackPS", &PlayerController::powerAttackPS);
    t.Field("powerAttackPS2", &PlayerController::powerAttackPS2);
    t.Field("invincible", &PlayerController::invincible);
    t.Operation("EnableControls", &PlayerController::EnableControls);
    t.Operation("TakeTurn", &PlayerController::TakeTurn);
    t.Operation("PowerAttack", &PlayerController::PowerAttack);
    t.Operation("Invincible", &PlayerController::Invincible);
    t.Operation("GetDamage", &PlayerController::GetDamage);
}

namespace {

// yaw(a): `degrees` about the world's up axis; positive turns +z toward +x.
glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The rotation that looks along a horizontal direction with the world's up as up.
glm::quat LookAlongGround(const glm::vec3& direction) {
    // With x before z the angle is measured from +z, the model's forward: (0, 0, 1) gives 0
    // degrees and (1, 0, 0) gives 90.
    return glm::angleAxis(std::atan2(direction.x, direction.z), glm::vec3(0, 1, 0));
}

// Trace numbers at a millimetre's precision keep the lines short and readable (and never "-0").
double Rounded(float v) {
    // For -0.0004 the rounding yields -0, and adding 0.0 turns that into plain 0.
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0 + 0.0;
}

engine::Value VectorValue(const glm::vec3& v) {
    return engine::Value::MakeArray({Rounded(v.x), Rounded(v.y), Rounded(v.z)});
}

void Haptic(engine::HapticPattern pattern) {
    engine::Services::Haptics().Play(pattern);
}

}  // namespace

// ---- Movement -------------------------------------------------------------------------------

void PlayerController::Start() {
    // The controller is looked up just this once. Without it the joystick handle stays empty and
    // ReadJoystick reports a centred stick.
    if (InputController* input = InputController::Instance()) {
        _input = input;
        _joystick = input->joystick;
    }
    if (LevelController* level = LevelController::inst.Get()) {
        cam = level->cam;
        // The listener holds a handle, not a bare pointer, so an enemy death reported after the
        // player is gone does nothing.
        const engine::Ref<PlayerController> self(this);
        level->OnEnemyDeath.AddListener([self] {
            if (PlayerController* player = self.Get()) player->KillCount();
        });
    }
    // The flags are false until here, so the character cannot be steered before its wiring is
    // done.
    _canControl = _canMove = _canRotate = true;
    // Due at once, so the first Update already writes a player_state.
    _nextStateTrace = engine::Time::TimeSinceStart();
}

void PlayerController::Update() {
    if (_canControl) {
        ReadJoystick();
        if (engine::RagdollDriver* driver = ragdollDriver.Get()) {
            // The driver takes the forward axis first and the sideways axis second.
            driver->SetInput(_moveDir.z, _moveDir.x);
        } else {
            Move();
            Rotate();
        }
    }
    if (engine::FreeLookRig* rig = cam.Get()) rig->xAxisValue = _moveDir.x;
    engine::CharacterMover* mover = cc.Get();
    if (PlayerAnimationController* a = anim.Get(); a && mover) a->SetMotion(mover->Velocity());
    // Recorded last in the frame, as the value the following physics steps compare with in
    // CheckLand.
    if (mover) _isGroundedLast = mover->IsGrounded();
    TraceStateOnSchedule();
}

void PlayerController::ReadJoystick() {
    const engine::ui::FloatingJoystick* joystick = _joystick.Get();
    const glm::vec2 d = joystick ? joystick->Direction() : glm::vec2(0.0f);
    // The stick's up becomes forward on the ground: (0, 1) turns into (0, 0, 1).
    _moveDir = glm::vec3(d.x, 0.0f, d.y);
}

void PlayerController::Move() {
    // Leaves _velocity as it stands, which is why PowerAttack zeroes the horizontal part itself.
    if (!_canMove) return;
    // At moveSpeed 6 and xSpeedMulty 0.5 a full push sideways gives 3 units per second and a full
    // push forward gives 6; altMove makes both 6.
    _velocity.x = _moveDir.x * moveSpeed * (altMove ? 1.0f : xSpeedMulty);
    _velocity.z = moveSpeed * _moveDir.z;
}

void PlayerController::Rotate() {
    if (!_canRotate) {
        // The spin attack spins the sword; the body graphics spin with it.
        engine::Transform* graphics = GFX.Get();
        const engine::Transform* weapon = sword.Get();
        if (graphics && weapon) graphics->SetLocalRotation(weapon->LocalRotation());
        return;
    }
    // A centred stick has no direction to look along, so the last target is kept and the character
    // finishes its turn toward it.
    if (glm::dot(_moveDir, _moveDir) >= kMinMoveDirSq) {
        // The same yaw that FixedUpdate puts on the velocity, so that facing follows the control
        // frame. With a bias of 90, a push to the right (90) faces 180, which is -z.
        _moveRot = Yaw(movementBias) * LookAlongGround(_moveDir);
        _hasMoveRot = true;
    }
    if (!_hasMoveRot) return;  // the joystick has not moved yet: keep the starting facing
    engine::Transform& body = GetTransform();
    // At rotationSpeed 10 a 0.02 s frame covers 0.2 of the remaining turn. The clamp keeps frames
    // longer than 0.1 s from swinging past the target.
    const float t = std::clamp(engine::Time::DeltaTime() * rotationSpeed, 0.0f, 1.0f);
    body.SetRotation(glm::normalize(glm::slerp(body.Rotation(), _moveRot, t)));
}

void PlayerController::FixedUpdate() {
    engine::CharacterMover* mover = cc.Get();
    if (!mover) return;
    // Gravity comes before the move so that this step already uses it, and the landing check comes
    // after because it needs the grounded state the move leaves behind.
    Gravity(*mover);
    // A yaw about the up axis turns only x and z, so the fall speed passes through unchanged.
    mover->Move(Yaw(movementBias) * _velocity * engine::Time::DeltaTime());
    CheckLand(*mover);
}

void PlayerController::Gravity(engine::CharacterMover& mover) {
    const float g = engine::Physics::Gravity().y;
    // Standing still on the ground: one second's worth of gravity keeps the mover pressed down
    // without the speed growing step after step.
    if (mover.IsGrounded() && _velocity.y < 0) _velocity.y = g;
    // With gravity at -10 and a 0.02 s step, a character sinking on the ground leaves here at
    // -10.2 each time, while one in the air gains another -0.2 per step.
    _velocity.y += g * engine::Time::DeltaTime();
}

void PlayerController::CheckLand(engine::CharacterMover& mover) {
    // Lets through only a change from air to ground, measured against the last frame and not the
    // last physics step.
    if (_isGroundedLast || !mover.IsGrounded()) return;
    engine::Trace::Event("landed");
    if (PlayerAnimationController* a = anim.Get()) a->SetLand();
}

void PlayerController::TakeTurn(float angle) {
    // The sum is not wrapped and need not be: 450 degrees turns the frame exactly as 90 does.
    movementBias += angle;
}

void PlayerController::EnableControls(bool enable) {
    _canControl = enable;
    // The vertical speed is kept, so a character switched off in mid-air goes on falling.
    if (!enable) _velocity.x = _velocity.z = 0;
}

void PlayerController::TraceStateOnSchedule() {
    const float now = engine::Time::TimeSinceStart();
    // The loop below jumps over missed marks: with the next one at 3.0 and the clock at 5.4 it
    // moves on to 6.0, and a single event is written.
    if (now < _nextStateTrace) return;
    while (_nextStateTrace <= now) _nextStateTrace += kStateTraceInterval;
    TraceState();
}

void PlayerController::TraceState() const {
    const engine::Transform& body = GetTransform();
    const glm::vec3 forward = body.Forward();
    const engine::CharacterMover* mover = cc.Get();
    const glm::vec3 velocity = mover ? mover->Velocity() : glm::vec3(0.0f);
    // The heading lies between -180 and 180 degrees, 0 along +z and 90 along +x.
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    engine::Trace::Event("player_state",
                         engine::Value::MakeObject({{"position", VectorValue(body.Position())},
                                                    {"velocity", VectorValue(velocity)},
                                                    {"yaw", Rounded(yaw)}}));
}

// ---- Combat ---------------------------------------------------------------------------------

void PlayerController::GetDamage(bool force) {
    if (!force && (invincible || _dead)) return;
    // Set before anything else is told of the death, so an unforced hit that arrives during the
    // steps below is turned away.
    _dead = true;
    engine::Trace::Event("player_death", engine::Value::MakeObject({{"forced", force}}));
    if (PlayerAnimationController* a = anim.Get()) a->SetDeath();
    // Only steering stops here. Unlike EnableControls(false) this line leaves _velocity alone, and
    // FixedUpdate does not look at the flag.
    _canControl = false;
    DropSword();
    if (LevelController* level = LevelController::inst.Get()) level->LevelEnd(false);
}

// The sword's animator stops and its body falls loose. The sword leaves the character's
// hierarchy so that the body, which keeps moving after death, does not carry it along.
void PlayerController::DropSword() {
    engine::Transform* weapon = sword.Get();
    if (!weapon) return;
    if (auto* animator = weapon->GetComponent<engine::Animator>()) animator->SetEnabled(false);
    // A sword without a rigid body stays in the hierarchy with its animator off.
    if (auto* body = weapon->GetComponentInChildren<engine::RigidBody>(true)) {
        weapon->SetParent(nullptr, true);
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
}

void PlayerController::SetKills(int value) {
    // Listeners run while the old number is still stored: on the fifth kill Kills() gives them 4.
    OnKill.Invoke();
    kills = value;
    engine::Trace::Event("kills", engine::Value::MakeObject({{"count", kills}}));
}

void PlayerController::KillCount() {
    SetKills(kills + 1);
    Haptic(engine::HapticPattern::Light);
    // With killsToSpecial 5 the fifth kill stores 5, starts the spin and then stores 0, so OnKill
    // is raised twice for that kill.
    if (kills >= killsToSpecial) {
        SpinAttack();
        SetKills(0);
    }
}

void PlayerController::SpinAttack() {
    engine::Trace::Event("spin_attack", engine::Value::MakeObject({{"on", true}}));
    if (PlayerAnimationController* a = anim.Get()) a->SetSpinAttack(true);
    // Sends Rotate into the branch that copies the sword's rotation to the graphics.
    _canRotate = false;
    PlaySwordParticle(true);
    Haptic(engine::HapticPattern::Medium);
    // Lasts as long as the spin, and without the shield.
    Invincible(spinAttackTime, false);
    const engine::Ref<PlayerController> self(this);
    After(spinAttackTime, [self] {
        if (PlayerController* player = self.Get()) player->SpinAttackEnd();
    });
}

void PlayerController::SpinAttackEnd() {
    if (PlayerAnimationController* a = anim.Get()) a->SetSpinAttack(false);
    _canRotate = true;
    PlaySwordParticle(false);
    // Back to no rotation (w comes first), since the graphics followed the sword during the spin
    // and would otherwise stay turned away from the body.
    if (engine::Transform* graphics = GFX.Get()) graphics->SetLocalRotation(glm::quat(1, 0, 0, 0));
    // Kills made during the spin do not count toward the next one.
    SetKills(0);
    engine::Trace::Event("spin_attack", engine::Value::MakeObject({{"on", false}}));
}

void PlayerController::Invincible(float time, bool shieldEffect) {
    // The routine gets a handle because the shared scheduler can still be waiting when the player
    // no longer exists.
    engine::Scheduler::Run(InvincibleHelp(engine::Ref<PlayerController>(this), time, shieldEffect));
}

// One window of invincibility. The player may be gone (its level unloaded) when the wait
// ends; then nothing is left to do.
engine::Routine PlayerController::InvincibleHelp(engine::Ref<PlayerController> self, float time,
                                                 bool shieldEffect) {
    if (PlayerController* player = self.Get()) {
        player->invincible = true;
        if (shieldEffect) SetObjectActive(player->shield, true);
        engine::Trace::Event("invincible",
                             engine::Value::MakeObject({{"on", true}, {"shield", shieldEffect}}));
    }
    co_await engine::WaitSeconds(time);
    if (PlayerController* player = self.Get()) {
        if (shieldEffect) SetObjectActive(player->shield, false);
        // A plain flag, not a count: of two 1 s windows begun at 0 and 0.5, the first clears it at
        // 1.0.
        player->invincible = false;
        engine::Trace::Event("invincible",
                             engine::Value::MakeObject({{"on", false}, {"shield", shieldEffect}}));
    }
}

void PlayerController::PowerAttack() {
    engine::Trace::Event("power_attack", engine::Value::MakeObject({{"phase", "start"}}));
    Invincible(powerAttackTime, false);
    if (PlayerAnimationController* a = anim.Get()) a->SetPowerAttack();
    // Cleared along with the zeroing of _velocity below: Move would otherwise fill the velocity
    // again in the next frame. Turning stays allowed.
    _canMove = false;
    PlaySwordParticle(true);
    _velocity.x = _velocity.z = 0;
    Haptic(engine::HapticPattern::Medium);
    const engine::Ref<PlayerController> self(this);
    // All three delays count from the start of the attack. With the default times the strike comes
    // at 0.5 s, the second burst at 0.8 s and the end at 1.0 s.
    After(powerAttackHalfTime, [self] {
        if (PlayerController* player = self.Get()) player->PowerAttackStrike();
    });
    After(powerAttackHalfTime + kSecondBurstDelay, [self] {
        PlayerController* player = self.Get();
        if (engine::ParticleEffect* burst = player ? player->powerAttackPS2.Get() : nullptr)
            burst->Play();
    });
    After(powerAttackTime, [self] {
        if (PlayerController* player = self.Get()) player->PowerAttackEnd();
    });
}

// The strike: every enemy whose own object has a collider within powerAttackRadius is hit,
// once per such collider, walls notwithstanding.
void PlayerController::PowerAttackStrike() {
    SetObjectActive(powerAttackGo, true);
    const engine::Ref<engine::SceneObject> ring = powerAttackGo;
    // Hides the ring when the attack ends: 1.0 - 0.5 leaves 0.5 s after the strike with the
    // default times.
    After(powerAttackTime - powerAttackHalfTime, [ring] { SetObjectActive(ring, false); });
    if (engine::ParticleEffect* burst = powerAttackPS.Get()) burst->Play();

    // Handles are gathered before anyone is hurt, so an enemy that vanishes through an earlier hit
    // is skipped in the second loop. Colliders without an enemy leave empty handles, skipped in
    // the same way.
    std::vector<engine::Ref<EnemyController>> struck;
    for (engine::Collider* collider :
         engine::Physics::OverlapSphere(GetTransform().Position(), powerAttackRadius))
        struck.emplace_back(collider->GetObject().GetComponent<EnemyController>());
    // Counts hits, not enemies: one with two colliders on its own object adds 2.
    int hits = 0;
    for (const auto& enemy : struck) {
        if (EnemyController* e = enemy.Get()) {
            e->GetDamage(false);
            ++hits;
        }
    }
    engine::Trace::Event("power_attack",
                         engine::Value::MakeObject({{"phase", "strike"}, {"hits", hits}}));
}

void PlayerController::PowerAttackEnd() {
    // With controls on, the next Update fills _velocity from the stick again.
    _canMove = true;
    PlaySwordParticle(false);
    engine::Trace::Event("power_attack", engine::Value::MakeObject({{"phase", "end"}}));
}

void PlayerController::PlaySwordParticle(bool play) {
    // The trail draws the spin's sweep; its points fade out on their own once it stops.
    if (engine::TrailRenderer* trail = swordTrail.Get()) trail->emitting = play;
    // Trail and particles are independent: a missing effect returns only after the trail has been
    // switched.
    engine::ParticleEffect* effect = swordParticle.Get();
    if (!effect) return;
    if (play)
        effect->Play();
    else
        effect->Stop();
}

void PlayerController::SetObjectActive(const engine::Ref<engine::SceneObject>& object,
                                       bool active) {
    // An unset or vanished object is passed over, so callers need no check of their own.
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}
