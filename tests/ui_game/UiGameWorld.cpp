/*
 * Gives the UI tests a world with input and UI systems and with its own haptics and ads services.
 * The constructor and destructor both clear the static game events, so handlers of one test do not
 * reach the next. Load adds the save system to each scene; the other helpers find objects, send
 * taps and list form events.
 */
#include "tests/ui_game/UiGameWorld.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"
#include "game/GameC.h"

namespace ui_game_tests {
namespace {

void ClearGameEvents() {
    GameC::OnInitComplite.Clear();
    GameC::OnLevelStart.Clear();
    GameC::OnLevelEnd.Clear();
}

}  // namespace

UiGameWorld::UiGameWorld() : testing_support::TestWorld(BLADELINE_CONTENT_DIR) {
    ClearGameEvents();
    engine::Services::InstallHaptics(&haptics);
    engine::Services::InstallAds(&ads);
    World().AddSystem<engine::InputSystem>(World());
    World().AddSystem<engine::ui::UiSystem>(World());
}

UiGameWorld::~UiGameWorld() {
    // Shutdown runs while the services are still installed; Reset then drops the pointers to
    // members that die after this body.
    World().Shutdown();
    engine::Services::Reset();
    ClearGameEvents();
}

void UiGameWorld::Load(const std::string& objects) {
    LoadSceneText(
        R"({"objects": [{"id": "save", "name": "Save", "components": [{"type": "SaveLoadSystem"}]},)" +
        objects + "]}");
}

engine::SceneObject* UiGameWorld::FindAny(const std::string& path) {
    engine::SceneObject* found = nullptr;
    World().ForEachObject([&](engine::SceneObject& o) {
        // The walk cannot be broken off, so later objects are skipped and the first match wins.
        if (found) return;
        std::string p = o.Name();
        for (engine::Transform* t = o.GetTransform().Parent(); t; t = t->Parent())
            p = t->GetObject().Name() + "/" + p;
        if (p == path) found = &o;
    });
    return found;
}

void UiGameWorld::Tap(float x, float y) {
    engine::InputEvent down, up;
    down.type = engine::InputEvent::Type::PointerDown;
    up.type = engine::InputEvent::Type::PointerUp;
    down.x = up.x = x;
    down.y = up.y = y;
    // Press and release go into separate frames.
    Step(1, {down});
    Step(1, {up});
}

std::vector<std::string> UiGameWorld::FormEvents() const {
    std::vector<std::string> out;
    for (const engine::Value& e : Events()) {
        const std::string& name = e.Find("event")->AsString();
        if (name != "form_shown" && name != "form_hidden") continue;
        out.push_back(name + " " + e.Find("type")->AsString() + " " + e.Find("object")->AsString());
    }
    return out;
}

}  // namespace ui_game_tests
