#pragma once
// GameC: the game controller that runs the level cycle. One lives in the boot scene for the
// whole run; each level is a scene of its own, loaded additively on top of the boot scene and
// unloaded when the player moves on or restarts. The level number lives in the save record
// (SLS::Data().Game.Level), not here.
//
// At its start it sets the stored level to the first level (every run begins at level 1; a
// designer or a test may start at another with SetFirstLevel), fixes the frame rate
// at 60, applies the stored sound and vibration flags to the audio master switch and the haptics
// switch, and one frame later raises OnInitComplite and loads the first level.
//
// The scene must hold, before GameC starts, the save system, the menu hub (MenuUI), the input
// controller with its joystick and the ad controller. A missing one is logged as an error
// naming it each time it is needed, and the step that needs it is skipped.
//
// Listeners are called synchronously in subscription order. The events are static and outlive
// any one component: a listener that captures a component captures an engine::Ref to it and
// does nothing once it is gone.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldEvent.h"

class GameC : public engine::Behaviour {
public:
    static constexpr int TargetFrameRate = 60;
    static constexpr int LevelSceneCount = 10;

    // The first game controller created and still alive, or nullptr.
    static GameC* Instance() { return _instance.Get(); }

    // The game's events. Their listeners belong to the world they subscribed in and go with it.
    // Raised once, one frame after the controller's start, before the first level is loaded.
    static inline engine::WorldEvent<> OnInitComplite;
    // Raised each time a level scene is requested, with the level number (1 or more).
    static inline engine::WorldEvent<int> OnLevelStart;
    // Raised each time a level ends; true when the player won.
    static inline engine::WorldEvent<bool> OnLevelEnd;

    // The build index of a level's scene: level mod 10, where 0 becomes 10 (levels 1..9 use
    // scenes 1..9, level 10 scene 10, level 11 scene 1, ...).
    static int SceneIndexOf(int level);

    // The level every run starts at: 1, unless the executable was asked for another (--level N,
    // for designers and tests). Read once, at the controller's start; values below 1 count as 1.
    static void SetFirstLevel(int level) { _firstLevel = level < 1 ? 1 : level; }
    static int FirstLevel() { return _firstLevel; }

    // Shows an interstitial when one is ready (else asks for one), hides the result screens,
    // requests the current level's scene, reports the level start and raises OnLevelStart.
    void LoadLevel();
    // Shows an interstitial directly, tears the level screen down (win effects, splash, caption),
    // requests the unload of the current level's scene and, with `nextLvl`, advances the level.
    void UnloadLevel(bool nextLvl);
    // Ends the level: resets and hides the joystick, plays the success or failure haptic, reports
    // completion or failure and raises OnLevelEnd.
    void LevelEnd(bool playerWin);
    // The next level: UnloadLevel(true), then LoadLevel().
    void LevelChange();
    // The same level again: UnloadLevel(false), then LoadLevel().
    void Restart();

protected:
    void Awake() override;
    void Start() override;

private:
    // OnLevelStart's listener: splash off, level caption on, joystick shown.
    void OnLoad(int num);
    static void ApplySettings();

    static inline engine::Ref<GameC> _instance;
    static inline int _firstLevel = 1;
};
