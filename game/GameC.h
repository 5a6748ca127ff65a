#pragma once
// GameC: the game controller that runs the level cycle.
//
// This header holds only what the rest of the game listens to: the registered controller and the
// three game-wide events. Its operations (LoadLevel, LevelEnd, LevelChange, Restart, ...), its
// start-up and its .cpp with the component registration arrive with the menu hub; until then
// nothing creates a GameC, and the events are raised by tests.
//
// Listeners are called synchronously in subscription order. The events are static and outlive
// any one component: a listener that captures a component captures an engine::Ref to it and
// does nothing once it is gone.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class GameC : public engine::Behaviour {
public:
    // The first game controller created and still alive, or nullptr.
    static GameC* Instance() { return _instance.Get(); }

    // Raised once, one frame after the controller's start, before the first level is loaded.
    static inline engine::Event<> OnInitComplite;
    // Raised each time a level scene is requested, with the level number (1 or more).
    static inline engine::Event<int> OnLevelStart;
    // Raised each time a level ends; true when the player won.
    static inline engine::Event<bool> OnLevelEnd;

private:
    static inline engine::Ref<GameC> _instance;
};
