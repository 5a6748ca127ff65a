#pragma once
// A level played on its own in a test world: the engine's systems (input, physics,
// navigation, animation, tweens, camera, interface), recording outside services, and a level
// scene built from text around a floor with a navigation mesh, a player, a camera rig, a kill
// bar and a LevelController. Frames are 1/60 s.

#include <string>
#include <vector>

#include "engine/services/RecordingServices.h"
#include "game/LevelController.h"
#include "player/PlayerController.h"
#include "tests/support/TestWorld.h"

namespace game_tests {

// Ids the level text uses (objects added by a test take ids from 100 on).
constexpr int kPlayerId = 10;
constexpr int kRigId = 20;
constexpr int kKillBarId = 31;
constexpr int kLevelId = 40;

class LevelWorld : public testing_support::TestWorld {
public:
    LevelWorld();
    ~LevelWorld();

    // The level around `objects` (JSON object texts joined by commas), loaded at once, then
    // one frame so that everything has started. The player stands at `playerAt`.
    engine::Scene* LoadLevel(const std::string& objects = "",
                             const std::string& playerAt = "[0, 0, -8]");

    LevelController& Level();
    PlayerController& Player();
    engine::SceneObject& Object(const std::string& nameOrPath);
    template <class T>
    T& Get(const std::string& nameOrPath) {
        T* component = Object(nameOrPath).GetComponent<T>();
        if (!component) throw std::runtime_error("no such component on " + nameOrPath);
        return *component;
    }
    // The `win` of each level_end in the trace, in order.
    std::vector<bool> LevelEnds() const;
    // Teleports the player (its mover follows its transform).
    void PutPlayer(const glm::vec3& at);

    engine::RecordingAds ads;
    engine::RecordingAnalytics analytics;
    engine::RecordingSocial social;
    engine::RecordingHaptics haptics;
};

}  // namespace game_tests
