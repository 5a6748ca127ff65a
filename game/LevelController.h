#pragma once
// LevelController: the hub of one level scene. It publishes itself in `inst`, through which the
// level's player, enemies, pickups and props reach the player (`pc`) and the camera rig
// (`cam`); it counts the level's enemies at its start, keeps the kill bar (`killCount`, whose
// maximum is the player's killsToSpecial), turns the player's control frame and the camera rig
// together at turn triggers, and ends the level: with a win when the last enemy dies or the
// player's body touches the end trigger, with a loss when the player dies.
//
// `inst` is a handle: once the controller is destroyed with its scene it reads empty, and the
// next level's controller takes its place at creation.
//
// A level ends once. A further LevelEnd after an end (an enemy dying after the player, the end
// trigger touched after the last kill) is logged and ignored, so the game controller, the
// haptics and the screens see one end per level.

#include "engine/camera/FreeLookRig.h"
#include "engine/content/PersistentEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Slider.h"
#include "player/PlayerController.h"

class LevelController : public engine::Behaviour {
public:
    static inline engine::Ref<LevelController> inst;

    engine::Ref<PlayerController> pc;
    engine::Ref<engine::FreeLookRig> cam;
    engine::Ref<engine::ui::Slider> killCount;
    // Raised once per enemy death, before the count drops (the player counts its kills here).
    engine::PersistentEvent<> OnEnemyDeath;
    int enemyCount = 0;

    // Turns the player and the camera rig by about `angle` degrees over _turnTime, when `col`
    // belongs to the player's object (a turn trigger's relay passes the entering shape).
    void TurnPlayer(engine::Ref<engine::Collider> col, float angle);
    // One enemy died: raises OnEnemyDeath, lowers the count and may end the level.
    void EnemyDeath();
    // Ends the level with a win when no enemy is left, or when `other` is the player's shape.
    void TryEndLevel(engine::Ref<engine::Collider> other);
    // Freezes the level (camera, player, enemies) and hands the result to the game controller.
    void LevelEnd(bool playerWin);

    bool Ended() const { return _ended; }
    // The enemies counted at the start (enemyCount only goes down from there).
    int EnemiesAtStart() const { return _enemiesAtStart; }

protected:
    void Awake() override;
    void Start() override;

private:
    bool IsPlayers(const engine::Collider* col) const;
    static engine::Routine TurnRoutine(engine::Ref<engine::FreeLookRig> rig,
                                       engine::Ref<PlayerController> player, float angle,
                                       float duration);

    float _turnTime = 0.5f;  // seconds
    bool _ended = false;
    int _enemiesAtStart = 0;
};
