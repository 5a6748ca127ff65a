#pragma once
// GameEventRelay: passes the game controller's events on to calls wired in the scene, so that
// the boot scene decides which screens follow the level cycle (the coin counter shown at the
// game's initialisation, the start panel flashed at every level start, ...).
//
//   {"type": "GameEventRelay",
//    "onLevelStart": [{"object": 12, "component": "StartForm", "operation": "Show"}]}
//
// It subscribes at its start, so its calls come after those of components that subscribed
// earlier; onLevelStart passes the level number and onLevelEnd whether the player won to
// operations that take them.

#include "engine/content/PersistentEvent.h"
#include "engine/core/Behaviour.h"

class GameEventRelay : public engine::Behaviour {
public:
    engine::PersistentEvent<> onInitComplite;
    engine::PersistentEvent<int> onLevelStart;
    engine::PersistentEvent<bool> onLevelEnd;

protected:
    void Start() override;
};
