#pragma once
// GameFeel: how play feels, from the events the gameplay raises. One lives in the boot scene.
//
// - Every kill: a hit-stop (the game holds for `hitStopSeconds` of real time) and the "kill"
//   sound; the level's last kill also plays a slow motion (`slowMotionScale` for
//   `slowMotionSeconds`). Both go through the time scale's one owner, so they compose with an
//   interstitial's freeze.
// - An explosion, the player's death and a bash window opening within `bashShakeRange` of the
//   player shake the camera (the main camera's CameraShake) by their strengths; an explosion
//   plays "explosion", the death "hit".
// - The sword's swing plays "slash"; an arrow's release "arrow" and its hit "arrow_hit"; a
//   pickup "pickup".
// With ComfortSettings' Reduce motion on there is no shake and no slow motion (the cut faces'
// flash, CutFlash, reads the same setting). Sounds follow the settings' sound switch (the audio
// master switch), so nothing plays and nothing is traced as `sound` while it is off.
// Trace: `hit_stop` {seconds} and `slow_motion` {scale, seconds} when they start; the camera
// traces `shake` {strength}.
//
// Its listeners are tied to its life: it unsubscribes from the static events when destroyed.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class LevelController;

class GameFeel : public engine::Behaviour {
public:
    float hitStopSeconds = 0.05f;
    float slowMotionScale = 0.3f;
    float slowMotionSeconds = 0.8f;  // real time
    float explosionShake = 0.8f;     // camera trauma, 0..1
    float deathShake = 0.6f;
    float bashShake = 0.4f;       // at the player; less with distance, none past the range
    float bashShakeRange = 6.0f;  // world units

    // What the listeners call; public for tests and scene events.
    void Kill(bool lastOfLevel);
    void Shake(float strength);
    void BashNear(const glm::vec3& where);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FollowLevel();
    void PlaySound(const char* name) const;

    engine::Ref<LevelController> _level;
    std::vector<std::function<void()>> _unsubscribe;
};
