/*
 * Builds the scene shared by the player tests and feeds it keyboard input. The constructor adds
 * the input, physics, animation and UI systems, loads the JSON text put together by Scene(), and
 * then reaches the player and the camera rig through the level controller's own references. Key
 * presses enter as events on a single step, so they travel through the input system like real
 * ones. The remaining helpers turn the trace and the player's transform into values that are easy
 * to compare.
 */
#include "tests/player/PlayerWorld.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UiSystem.h"

namespace player_tests {

namespace {

// The extra text is one or more objects joined by commas, without enclosing brackets, and must
// avoid the ids used here. Overrides, in contrast, is a complete JSON array. Either may be empty,
// and then its key or comma is left out so the text stays valid.
std::string Scene(const std::string& extra, const glm::vec3& p, const std::string& overrides) {
    const std::string position =
        "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
    return R"({"objects": [
      {"id": 1, "name": "Rig", "components": [{"type": "FreeLookRig"}]},
      {"id": 2, "name": "Ground", "layer": 11,
       "components": [{"type": "BoxCollider", "size": [80, 1, 80], "center": [0, -0.5, 0]}]},
      {"id": 3, "name": "InputController", "components": [{"type": "InputController", "joystick": 11}]},
      {"id": 4, "name": "LevelController", "components": [{"type": "LevelController", "pc": 100, "cam": 1}]},
      {"id": 10, "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": 11, "name": "Joystick", "components": [{"type": "RectTransform"}, {"type": "FloatingJoystick"}]}]},
      {"id": 100, "template": "player", "position": )" +
           position + (overrides.empty() ? "" : ", \"components\": " + overrides) + "}" +
           (extra.empty() ? "" : ",\n" + extra) + "]}";
}

engine::InputEvent Key(const std::string& key, bool down) {
    engine::InputEvent e;
    e.type = down ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp;
    e.key = key;
    return e;
}

}  // namespace

PlayerWorld::PlayerWorld(const std::string& extraObjects, const glm::vec3& playerPosition,
                         const std::string& playerComponents)
    : TestWorld(BLADELINE_CONTENT_DIR) {
    World().AddSystem<engine::InputSystem>(World());
    World().AddSystem<engine::PhysicsSystem>(World());
    World().AddSystem<engine::AnimationSystem>(World());
    World().AddSystem<engine::ui::UiSystem>(World());
    LoadSceneText(Scene(extraObjects, playerPosition, playerComponents), "player_world.json");
    // The base scene holds one LevelController, whose pc and cam point to ids 100 and 1.
    for (LevelController* level : World().FindAll<LevelController>()) _level = level;
    _player = _level->pc;
    _rig = _level->cam;
}

// The event is delivered with a step, so pressing or releasing a key also advances the world by
// one step.
void PlayerWorld::Press(const std::string& key) {
    Step(1, {Key(key, true)});
}

void PlayerWorld::Release(const std::string& key) {
    Step(1, {Key(key, false)});
}

std::vector<std::string> PlayerWorld::GameEvents() const {
    std::vector<std::string> names;
    for (const engine::Value& e : Events()) {
        const std::string& name = e.Find("event")->AsString();
        // Calling rfind with position 0 matches at the start of the name only, so this is a prefix
        // test.
        if (name.rfind("collision_", 0) == 0 || name.rfind("trigger_", 0) == 0 ||
            name == "physics_rest" || name == "log" || name == "player_state")
            continue;
        names.push_back(name);
    }
    return names;
}

// Gives 0 for +z, 90 for +x and -90 for -x, within -180 to 180.
float Yaw(const engine::Transform& t) {
    const glm::vec3 f = t.Forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace player_tests
