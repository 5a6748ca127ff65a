#include "player/PlayerController.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Trace.h"
#include "engine/routine/Scheduler.h"
#include "engine/services/HapticsService.h"
#include "engine/services/Services.h"
#include "game/LevelController.h"
#include "player/PlayerAnimationController.h"

BL_REGISTER_COMPONENT(PlayerController, t) {
    t.Base<engine::Behaviour>();
    t.Field("anim", &PlayerController::anim);
    t.Field("cc", &PlayerController::cc);
    t.Field("sword", &PlayerController::sword);
    t.Field("GFX", &PlayerController::GFX);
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
    t.Field("killsToSpecial", &PlayerController::killsToSpecial);
    t.Field("OnKill", &PlayerController::OnKill);
    t.Field("shield", &PlayerController::shield);
    t.Field("powerAttackGo", &PlayerController::powerAttackGo);
    t.Field("powerAttackPS", &PlayerController::powerAttackPS);
    t.Field("powerAttackPS2", &PlayerController::powerAttackPS2);
    t.Operation("EnableControls", &PlayerController::EnableControls);
    t.Operation("TakeTurn", &PlayerController::TakeTurn);
    t.Operation("PowerAttack", &PlayerController::PowerAttack);
}

void PlayerController::Start() {
    if (LevelController* level = LevelController::inst.Get()) {
        cam = level->cam;
        const engine::Ref<PlayerController> self(this);
        level->OnEnemyDeath.AddListener([self] {
            if (PlayerController* player = self.Get()) player->KillCount();
        });
    }
    _canControl = _canMove = _canRotate = true;
}

void PlayerController::SetKills(int value) {
    OnKill.Invoke();
    kills = value;
    engine::Trace::Event("kills", engine::Value::MakeObject({{"count", kills}}));
}

void PlayerController::KillCount() {
    SetKills(kills + 1);
    engine::Services::Haptics().Play(engine::HapticPattern::Light);
}

void PlayerController::TakeTurn(float angle) {
    movementBias += angle;
}

void PlayerController::EnableControls(bool enable) {
    _canControl = enable;
    if (!enable) _velocity.x = _velocity.z = 0;
}

void PlayerController::GetDamage(bool force) {
    if (!force && (invincible || _dead)) return;
    _dead = true;
    _canControl = false;
    engine::Trace::Event("player_death", engine::Value::MakeObject({{"forced", force}}));
    if (LevelController* level = LevelController::inst.Get()) level->LevelEnd(false);
}

void PlayerController::Invincible(float time, bool shieldEffect) {
    (void)time;
    (void)shieldEffect;
}

void PlayerController::PowerAttack() {}
