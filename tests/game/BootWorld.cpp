/*
 * Builds the world in which the game's own scenes run under test, and turns its trace into short
 * lists that tests can compare. The constructor installs the recording services and the systems,
 * Boot loads scene 0, and Step then lets the game start its first level. Services and game events
 * are global state, so they are set up on construction and cleared on destruction; only one
 * BootWorld should live at a time.
 */
#include "tests/game/BootWorld.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/camera/CameraSystem.h"
#include "engine/content/Invoke.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/services/Services.h"
#include "engine/slice/SliceSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameC.h"

namespace game_tests {

BootWorld::BootWorld() : testing_support::TestWorld(BLADELINE_CONTENT_DIR) {
    ClearGameEvents();
    // Installed by address: the doubles are members, so the services must be reset before this
    // object is gone.
    engine::Services::Install(&ads, &analytics, &social, &haptics);
    // The game's systems in the game's order, but for drawing and sound.
    World().AddSystem<engine::InputSystem>(World());
    World().AddSystem<engine::PhysicsSystem>(World());
    World().AddSystem<engine::NavSystem>(World());
    World().AddSystem<engine::SliceSystem>(World());
    World().AddSystem<engine::AnimationSystem>(World());
    World().AddSystem<engine::TweenSystem>(World());
    World().AddSystem<engine::CameraSystem>(World());
    World().AddSystem<engine::ui::UiSystem>(World());
    // Boot looks up scene 0 in this index. EXPECT is used because the ASSERT macros return, which
    // a constructor does not allow.
    EXPECT_TRUE(World().Scenes().LoadBuildIndex());
}

BootWorld::~BootWorld() {
    // Members are destroyed before the base class, so the world is shut down here, while the
    // recording services still exist.
    World().Shutdown();
    engine::Services::Reset();
    ClearGameEvents();
}

// Listeners often capture a test's locals by reference and must not outlive it. The first level
// goes back to 1 as well, so call SetFirstLevel after constructing a BootWorld.
void BootWorld::ClearGameEvents() {
    GameC::OnInitComplite.Clear();
    GameC::OnLevelStart.Clear();
    GameC::OnLevelEnd.Clear();
    GameC::SetFirstLevel(1);
}

void BootWorld::Boot() {
    auto& scenes = World().Scenes();
    if (!scenes.LoadNow(scenes.PathForBuildIndex(0), 0))
        ADD_FAILURE() << scenes.LastError()->ToString();
}

void BootWorld::BootToFirstLevel() {
    Boot();
    Step(2);
}

engine::Scene* BootWorld::ReplaceLevel(const std::string& json) {
    auto& scenes = World().Scenes();
    // Starts at 1 to keep the boot scene, whose objects run the level cycle.
    for (int index = 1; index < scenes.BuildSceneCount(); ++index)
        if (engine::Scene* level = scenes.GetSceneByBuildIndex(index)) scenes.UnloadNow(*level);
    return LoadSceneText(json, "level.json");
}

void BootWorld::Invoke(const std::string& component, const std::string& operation,
                       engine::Value::Array args) {
    const engine::Value spec =
        engine::Value::MakeObject({{"component", component},
                                   {"operation", operation},
                                   {"args", engine::Value(std::move(args))}});
    EXPECT_TRUE(engine::InvokeFromValue(World(), spec)) << component << "." << operation;
}

std::vector<int> BootWorld::LoadedScenes() {
    std::vector<int> out;
    for (engine::Scene* scene : World().Scenes().LoadedScenes()) out.push_back(scene->BuildIndex());
    return out;
}

// Counts the test's own Prefs().SetString("Data", ...) too, not just what the game saves.
std::vector<std::string> BootWorld::DataWrites() const {
    std::vector<std::string> out;
    for (const engine::Value& e : Events("prefs_set"))
        if (e.Find("key")->AsString() == "Data") out.push_back(e.Find("value")->AsString());
    return out;
}

std::vector<std::string> BootWorld::EventNames(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const engine::Value& e : Events()) {
        const std::string& name = e.Find("event")->AsString();
        for (const std::string& wanted : names) {
            const auto colon = wanted.find(':');
            if (wanted.substr(0, colon) != name) continue;
            if (colon == std::string::npos) {
                out.push_back(name);
            } else {
                // The value is written as JSON, so strings keep their quotes: "analytics:status"
                // gives analytics:"start", while "level_start:level" gives level_start:1. An event
                // without the field gives "?".
                const engine::Value* field = e.Find(wanted.substr(colon + 1));
                out.push_back(name + ":" + (field ? field->ToJson() : "?"));
            }
        }
    }
    return out;
}

}  // namespace game_tests
