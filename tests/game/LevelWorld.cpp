#include "tests/game/LevelWorld.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

namespace game_tests {

namespace {

// The level's fixed part; %OBJECTS% and %PLAYER_AT% are filled in.
constexpr const char* kLevelText = R"({"objects": [
  {"id": 1, "name": "Navigation",
   "components": [{"type": "NavMeshSettings", "agentRadius": 0.4, "walkableLayers": ["Default", "Ground"]}]},
  {"id": 2, "name": "Floor", "layer": 11, "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"id": 10, "name": "Player", "layer": 8, "position": %PLAYER_AT%,
   "components": [{"type": "CharacterMover", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                  {"type": "PlayerController", "cc": 10, "killsToSpecial": 5}]},
  {"id": 20, "name": "CameraRig", "position": [0, 6, -14],
   "components": [{"type": "FreeLookRig", "follow": 10, "lookAt": 10,
                   "topRig": {"height": 6, "radius": 4, "lookAt": 10},
                   "middleRig": {"height": 5, "radius": 6, "lookAt": 10},
                   "bottomRig": {"height": 2, "radius": 5, "lookAt": 10}}]},
  {"id": 30, "name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [{"id": 31, "name": "KillBar",
                 "components": [{"type": "RectTransform", "sizeDelta": [400, 40]}, {"type": "Slider"}]}]},
  {"id": 40, "name": "Level", "components": [{"type": "LevelController", "pc": 10, "cam": 20, "killCount": 31}]}
  %OBJECTS%
]})";

// The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
// again without end. `from` must not be empty, since an empty string is found at every position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

LevelWorld::LevelWorld() : testing_support::TestWorld(BLADELINE_CONTENT_DIR) {
    // Hands out pointers to this object's own members, so the services must be reset before those
    // members go.
    engine::Services::Install(&ads, &analytics, &social, &haptics);
    engine::World& world = World();
    world.AddSystem<engine::InputSystem>(world);
    world.AddSystem<engine::PhysicsSystem>(world);
    world.AddSystem<engine::NavSystem>(world);
    world.AddSystem<engine::AnimationSystem>(world);
    world.AddSystem<engine::TweenSystem>(world);
    world.AddSystem<engine::CameraSystem>(world);
    world.AddSystem<engine::ui::UiSystem>(world);
}

LevelWorld::~LevelWorld() {
    // The world is shut down while the services are still installed, and only then are they reset.
    // Leaving this to the base class would be too late: its destructor runs after `ads`,
    // `analytics` and the other members are gone.
    World().Shutdown();
    engine::Services::Reset();
}

engine::Scene* LevelWorld::LoadLevel(const std::string& objects, const std::string& playerAt) {
    std::string text = kLevelText;
    // `objects` is a comma-separated list without a leading comma. The comma is added only when
    // there is something to add, as a trailing one would not be valid JSON. `playerAt` goes in as
    // text, so it must be a JSON array such as [0, 0, 5].
    ReplaceAll(text, "%OBJECTS%", objects.empty() ? "" : "," + objects);
    ReplaceAll(text, "%PLAYER_AT%", playerAt);
    engine::Scene* scene = LoadSceneText(text, "level.json");
    Step();
    return scene;
}

LevelController& LevelWorld::Level() {
    return Get<LevelController>("Level");
}

PlayerController& LevelWorld::Player() {
    return Get<PlayerController>("Player");
}

engine::SceneObject& LevelWorld::Object(const std::string& nameOrPath) {
    engine::SceneObject* object = World().FindObject(nameOrPath);
    // A mistyped name stops the test with that name in the message, where returning the reference
    // would dereference null.
    if (!object) throw std::runtime_error("no object " + nameOrPath);
    return *object;
}

// One entry per recorded end, in order, true for a win. An empty list means that the level has not
// ended, and a second entry that it ended twice.
std::vector<bool> LevelWorld::LevelEnds() const {
    std::vector<bool> out;
    for (const engine::Value& e : Events("level_end")) out.push_back(e.Find("win")->AsBool());
    return out;
}

void LevelWorld::PutPlayer(const glm::vec3& at) {
    // Sets the transform directly, so the player jumps there without walking or passing through
    // what lies between.
    Object("Player").GetTransform().SetPosition(at);
}

}  // namespace game_tests
