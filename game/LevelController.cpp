/*
 * Runs one level from the enemy count taken in Start to a single end. Deaths arrive through
 * EnemyDeath and end-trigger touches through TryEndLevel; both can lead to LevelEnd, which stops
 * the camera, player and enemies before handing the result to GameC. Turn triggers start a routine
 * that rotates rig and player together. Start must run before a death or an end check, since until
 * then the count is zero and would read as a win.
 */
#include "game/LevelController.h"

#include "enemies/EnemyController.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/routine/Scheduler.h"
#include "engine/services/AdService.h"
#include "engine/services/Services.h"
#include "game/GameC.h"

BL_REGISTER_COMPONENT(LevelController, t) {
    t.Base<engine::Behaviour>();
    t.Field("pc", &LevelController::pc);
    t.Field("cam", &LevelController::cam);
    t.Field("killCount", &LevelController::killCount);
    t.Operation("TurnPlayer", &LevelController::TurnPlayer);
    t.Operation("EnemyDeath", &LevelController::EnemyDeath);
    t.Operation("TryEndLevel", &LevelController::TryEndLevel);
    t.Operation("LevelEnd", &LevelController::LevelEnd);
}

void LevelController::Awake() {
    // A live controller keeps the slot; a new one takes it only when the handle reads empty.
    if (!inst) inst = this;
}

void LevelController::Start() {
    PlayerController* player = pc.Get();
    if (engine::ui::Slider* bar = killCount.Get()) {
        bar->SetMaxValue(static_cast<float>(player ? player->killsToSpecial : 0));
        if (player) {
            const engine::Ref<engine::ui::Slider> barRef(bar);
            const engine::Ref<PlayerController> playerRef(player);
            // The listener holds handles, not pointers, so a kill raised after the bar or the
            // player is gone does nothing.
            player->OnKill.AddListener([barRef, playerRef] {
                engine::ui::Slider* b = barRef.Get();
                PlayerController* p = playerRef.Get();
                if (b && p) b->SetValue(static_cast<float>(p->Kills()));
            });
        }
    }
    // Enemies that appear after this point are not counted, though their deaths through EnemyDeath
    // still lower the count.
    enemyCount = static_cast<int>(engine::World::Current()->FindAll<EnemyController>().size());
    _enemiesAtStart = enemyCount;
}

bool LevelController::IsPlayers(const engine::Collider* col) const {
    const PlayerController* player = pc.Get();
    // Compares objects, so any collider on the player's own object matches, but one on a child
    // object does not.
    return col && player && &col->GetObject() == &player->GetObject();
}

void LevelController::TurnPlayer(engine::Ref<engine::Collider> col, float angle) {
    if (!IsPlayers(col.Get())) return;
    engine::Trace::Event("level_turn", engine::Value::MakeObject({{"angle", angle}}));
    engine::Scheduler::Run(TurnRoutine(cam, pc, angle, _turnTime));
}

// Turns at 2 × angle degrees per second for `duration` seconds; the rig and the player may be
// gone (their level unloaded) before the turn ends, and then the turn does nothing more.
engine::Routine LevelController::TurnRoutine(engine::Ref<engine::FreeLookRig> rig,
                                             engine::Ref<PlayerController> player, float angle,
                                             float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        // The factor 2 matches a half-second turn: an angle of 90 gives 180 degrees per second, so
        // about 90 in 0.5 s. Another duration would change the total angle.
        const float step = 2.0f * angle * engine::Time::DeltaTime();
        if (engine::FreeLookRig* r = rig.Get()) r->headingBias += step;
        if (PlayerController* p = player.Get()) p->TakeTurn(step);
        co_await engine::NextFrame();
        elapsed += engine::Time::DeltaTime();
    }
}

void LevelController::EnemyDeath() {
    OnEnemyDeath.Invoke();
    enemyCount -= 1;
    TryEndLevel(nullptr);
}

void LevelController::TryEndLevel(engine::Ref<engine::Collider> other) {
    // A level that began with no enemies wins on the first call, whoever touched the trigger. When
    // both conditions hold, LevelEnd ignores the second call.
    if (enemyCount <= 0) LevelEnd(true);
    if (IsPlayers(other.Get())) LevelEnd(true);
}

void LevelController::LevelEnd(bool playerWin) {
    if (_ended) {
        engine::Log::Info(playerWin
                              ? "LevelController: the level has ended; a later win is ignored"
                              : "LevelController: the level has ended; a later loss is ignored");
        return;
    }
    // Set before anything below runs, so a call back into LevelEnd from there returns early.
    _ended = true;
    engine::Services::Ads().LoadInterstitial();
    if (engine::FreeLookRig* rig = cam.Get()) {
        rig->follow.Reset();
        rig->lookAt.Reset();
        for (int i : {engine::FreeLookRig::kTop, engine::FreeLookRig::kMiddle,
                      engine::FreeLookRig::kBottom})
            rig->GetRig(i).lookAt.Reset();
    }
    if (PlayerController* player = pc.Get()) {
        player->_canControl = false;
        // Vertical speed is kept; only the horizontal motion stops.
        player->_velocity.x = player->_velocity.z = 0;
        player->TraceState();
    }
    for (EnemyController* enemy : engine::World::Current()->FindAll<EnemyController>())
        enemy->Stop();
    if (GameC* game = GameC::Instance()) {
        game->LevelEnd(playerWin);
    } else {
        // A level played on its own (a sample, a test) still records how it ended.
        engine::Trace::Event("level_end", engine::Value::MakeObject({{"win", playerWin}}));
    }
}
