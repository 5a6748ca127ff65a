#pragma once
// EnemyDetectBash: the area attack. It does not chase. While the player is in the detection
// volume it runs attack sequences: the "Attack" trigger, then one damage window after another.
// Window i shows its warning mark (damageIndecators[i]), waits triggerOnTimes[i], switches its
// damage trigger (damageTriggers[i], a death box's volume) on, and at triggerOffTimes[i] —
// both counted from the moment its mark appeared — switches the trigger off and hides the
// mark; the next window's mark appears in that same step. After the windows it pauses
// `attackRate` seconds and begins again. It turns towards the player while `inAction` holds:
// during the pauses, and throughout the first sequence (StartAction sets `inAction` only
// after the first sequence has begun and cleared it).
//
// The triggers and marks start switched off in the scene. When the lists are shorter than
// triggerOnTimes, the windows beyond the shortest list are skipped (logged once).

#include <vector>

#include "enemies/EnemyDetectAction.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"

class EnemyDetectBash : public EnemyDetectAction {
public:
    // Raised when a damage window opens, with the window's position (the feel shakes the camera
    // when it is near the player).
    static inline engine::Event<glm::vec3> OnWindowOpened;

    float attackRate = 1.0f;             // seconds of pause after a sequence
    std::vector<float> triggerOnTimes;   // seconds from mark i to trigger i on
    std::vector<float> triggerOffTimes;  // seconds from mark i to trigger i off
    float lookRotSpeed = 0.5f;           // seconds of each turning tween
    std::vector<engine::Ref<engine::Collider>> damageTriggers;
    std::vector<engine::Ref<engine::SpriteRenderer>> damageIndecators;

    void StartAction() override;
    // Kills the sequence, switches every trigger off, hides every mark and stops turning.
    void StopAction() override;
    virtual engine::Routine _Attack();

protected:
    void Update() override;

private:
    // The windows a sequence runs: the length of the shortest list.
    size_t WindowCount();
    void SetWindow(size_t index, bool on);
    void ShowMark(size_t index, bool shown);
    static engine::Routine Sequence(engine::Ref<EnemyDetectBash> self);

    bool _shortListsLogged = false;
};
