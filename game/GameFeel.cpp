/*
 * Turns gameplay events into sounds, camera shake and short time effects. Start subscribes to the
 * static events and keeps an undo call for each, which OnDestroy runs. Kills come from the current
 * level's controller instead, so FollowLevel is repeated every Update to catch a new one. Handlers
 * hold a Ref to this component and do nothing once it is gone.
 */
#include "game/GameFeel.h"

#include <algorithm>
#include <cmath>

#include "enemies/EnemyDetectBash.h"
#include "enemies/Projectile.h"
#include "engine/audio/Audio.h"
#include "engine/camera/CameraShake.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "game/GameC.h"
#include "game/LevelController.h"
#include "player/Powerup.h"
#include "player/SliceController.h"
#include "props/Explosive.h"
#include "save/ComfortSettings.h"

BL_REGISTER_COMPONENT(GameFeel, t) {
    t.Base<engine::Behaviour>();
    t.Field("hitStopSeconds", &GameFeel::hitStopSeconds);
    t.Field("slowMotionScale", &GameFeel::slowMotionScale);
    t.Field("slowMotionSeconds", &GameFeel::slowMotionSeconds);
    t.Field("explosionShake", &GameFeel::explosionShake);
    t.Field("deathShake", &GameFeel::deathShake);
    t.Field("bashShake", &GameFeel::bashShake);
    t.Field("bashShakeRange", &GameFeel::bashShakeRange);
    t.Operation("Kill", &GameFeel::Kill);
    t.Operation("Shake", &GameFeel::Shake);
}

namespace {

// Seconds as the trace shows them: a float's value to the millisecond, not its binary tail.
double Traced(float seconds) {
    // 0.05f widened to double is about 0.0500000007; times 1000 and rounded it is 50, and dividing
    // gives a plain 0.05.
    return std::round(double(seconds) * 1000.0) / 1000.0;
}

// These names serve both as the key of the time effect and as the name of the trace event.
constexpr const char* kHitStop = "hit_stop";
constexpr const char* kSlowMotion = "slow_motion";

// Subscribes `listener` to a static event; the returned call unsubscribes it.
template <class Event, class Listener>
std::function<void()> Listen(Event& event, Listener listener) {
    const engine::EventToken token = event.Subscribe(std::move(listener));
    // The event is captured by reference, so it must outlive the returned call; the events passed
    // in Start are static.
    return [&event, token] { event.Unsubscribe(token); };
}

}  // namespace

void GameFeel::Start() {
    const engine::Ref<GameFeel> self(this);
    // Wraps a member function taking a position into a listener that first checks the component
    // still exists.
    auto at = [self](auto member) {
        return [self, member](const glm::vec3& where) {
            if (GameFeel* feel = self.Get()) (feel->*member)(where);
        };
    };
    // Only the pointer to the name is captured, so it must stay valid as long as the subscription;
    // string literals do.
    auto sound = [self](const char* name) {
        return [self, name](const glm::vec3&) {
            if (GameFeel* feel = self.Get()) feel->PlaySound(name);
        };
    };
    _unsubscribe.push_back(Listen(Explosive::OnExploded, [self](const glm::vec3&) {
        if (GameFeel* feel = self.Get()) {
            feel->PlaySound("explosion");
            feel->Shake(feel->explosionShake);
        }
    }));
    _unsubscribe.push_back(Listen(EnemyDetectBash::OnWindowOpened, at(&GameFeel::BashNear)));
    _unsubscribe.push_back(Listen(SliceController::OnSwing, sound("slash")));
    _unsubscribe.push_back(Listen(Projectile::OnReleased, sound("arrow")));
    _unsubscribe.push_back(Listen(Projectile::OnHit, sound("arrow_hit")));
    _unsubscribe.push_back(Listen(Powerup::OnPickedUp, sound("pickup")));
    _unsubscribe.push_back(Listen(GameC::OnLevelEnd, [self](bool playerWon) {
        GameFeel* feel = self.Get();
        // Only a lost level gets the hit sound and the death shake; a win is ignored here.
        if (!feel || playerWon) return;
        feel->PlaySound("hit");
        feel->Shake(feel->deathShake);
    }));
    FollowLevel();
}

void GameFeel::OnDestroy() {
    // The events outlive this component, so its listeners have to be taken off explicitly.
    for (auto& unsubscribe : _unsubscribe) unsubscribe();
    _unsubscribe.clear();
}

void GameFeel::Update() {
    FollowLevel();
}

// Each level scene brings its own controller; its kills are heard from its death event.
void GameFeel::FollowLevel() {
    LevelController* level = LevelController::inst.Get();
    // Comparing with the remembered controller keeps the per-frame call from adding a second
    // listener, which would play each kill twice. With no controller present, the old reference is
    // simply kept until a new one appears.
    if (!level || level == _level.Get()) return;
    _level = level;
    const engine::Ref<GameFeel> self(this);
    const engine::Ref<LevelController> ref(level);
    level->OnEnemyDeath.AddListener([self, ref] {
        GameFeel* feel = self.Get();
        const LevelController* controller = ref.Get();
        // Raised before the count drops: one enemy left is the one dying now.
        if (feel && controller) feel->Kill(controller->enemyCount <= 1);
    });
}

void GameFeel::Kill(bool lastOfLevel) {
    PlaySound("kill");
    // A scale of 0 stops game time for hitStopSeconds. This happens on every kill, with reduced
    // motion too; only the slow motion after the last kill depends on that setting.
    engine::Time::StartTimeEffect(kHitStop, 0.0f, hitStopSeconds);
    engine::Trace::Event(kHitStop,
                         engine::Value::MakeObject({{"seconds", Traced(hitStopSeconds)}}));
    if (!lastOfLevel || ComfortSettings::ReduceMotion()) return;
    engine::Time::StartTimeEffect(kSlowMotion, slowMotionScale, slowMotionSeconds);
    engine::Trace::Event(kSlowMotion,
                         engine::Value::MakeObject({{"scale", Traced(slowMotionScale)},
                                                    {"seconds", Traced(slowMotionSeconds)}}));
}

void GameFeel::Shake(float strength) {
    if (ComfortSettings::ReduceMotion()) return;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    engine::SceneObject& object = camera->GetObject();
    auto* shake = object.GetComponent<engine::CameraShake>();
    // The shake component is added to the main camera on first use, so scenes need not provide
    // one, and a new main camera gets its own.
    if (!shake) shake = object.AddComponent<engine::CameraShake>();
    shake->Shake(strength);
}

void GameFeel::BashNear(const glm::vec3& where) {
    const LevelController* level = LevelController::inst.Get();
    const PlayerController* player = level ? level->pc.Get() : nullptr;
    // A range of zero or less turns the bash shake off and also keeps the division below from
    // dividing by zero.
    if (!player || bashShakeRange <= 0) return;
    const float distance = glm::distance(where, player->GetTransform().Position());
    if (distance >= bashShakeRange) return;
    // The strength falls off linearly, from full at the player to nothing at the range. With
    // bashShake 0.4 and a range of 10, a bash 2.5 away shakes at 0.4 * 0.75 = 0.3.
    Shake(bashShake * (1.0f - distance / bashShakeRange));
}

void GameFeel::PlaySound(const char* name) const {
    engine::Audio::Play(name);
}
