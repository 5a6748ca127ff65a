#pragma once
// A small level for the player's tests: ground, the input controller with its joystick, a camera
// rig, the level controller and the player template at the origin (frames of 1/60 s, the real
// physics, animation and interface systems). The joystick is steered with the keys.

#include <string>
#include <vector>

#include "engine/camera/FreeLookRig.h"
#include "engine/core/InputEvent.h"
#include "game/LevelController.h"
#include "player/PlayerController.h"
#include "tests/support/TestWorld.h"

namespace player_tests {

class PlayerWorld : public testing_support::TestWorld {
public:
    // `extraObjects`: more objects for the scene, as JSON text ("" for none); ids from 500 up.
    // `playerComponents`: component overrides of the player's template instance, as the JSON
    // text of a "components" list ("" for none).
    explicit PlayerWorld(const std::string& extraObjects = "",
                         const glm::vec3& playerPosition = {0, 0.02f, 0},
                         const std::string& playerComponents = "");

    PlayerController& Player() const { return *_player.Get(); }
    LevelController& Level() const { return *_level.Get(); }
    engine::FreeLookRig& Rig() const { return *_rig.Get(); }

    // Holds a key down (or lets it go) from the next frame on.
    void Press(const std::string& key);
    void Release(const std::string& key);
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

    // Names of the trace events, in order, leaving out the physics module's own.
    std::vector<std::string> GameEvents() const;
    int Count(const std::string& event) const { return static_cast<int>(Events(event).size()); }

private:
    engine::Ref<PlayerController> _player;
    engine::Ref<LevelController> _level;
    engine::Ref<engine::FreeLookRig> _rig;
};

// The character's heading in degrees (0 along +z, 90 along +x).
float Yaw(const engine::Transform& t);

}  // namespace player_tests
