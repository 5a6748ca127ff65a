/*
 * Wraps one engine world for tests: preferences and trace stay in memory, frames run at a stored
 * frame time, and the world is shut down with the wrapper. Both scene loaders go through one
 * parse-then-build step and differ in what they do with its error text.
 */
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/SceneBuilder.h"
#include "engine/content/SceneDesc.h"
#include "tests/support/TraceText.h"

namespace testing_support {

TestWorld::TestWorld(const std::string& contentRoot) {
    auto prefs = std::make_unique<engine::MemoryPrefsStore>();
    // The pointer is taken before the store moves into the world, which owns it from then on.
    _prefs = prefs.get();
    _world.SetPrefs(std::move(prefs));
    _world.GetTrace().KeepInMemory();
    if (!contentRoot.empty()) _world.Scenes().SetContentRoot(contentRoot);
}

TestWorld::~TestWorld() {
    _world.Shutdown();
}

void TestWorld::Step(int frames, const std::vector<engine::InputEvent>& events) {
    // Step(3, {press}) delivers the press once, in the first frame; with zero frames the events
    // are dropped.
    for (int i = 0; i < frames; ++i)
        _world.RunFrame(_dt, i == 0 ? events : std::vector<engine::InputEvent>{});
}

std::string TestWorld::LoadSceneTextError(const std::string& json, const std::string& label) {
    engine::Scene* scene = nullptr;
    return Load(json, label, scene);
}

engine::Scene* TestWorld::LoadSceneText(const std::string& json, const std::string& label) {
    engine::Scene* scene = nullptr;
    if (std::string error = Load(json, label, scene); !error.empty()) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    // As a scene load does: systems hear of it (navigation builds its mesh, say).
    for (auto& system : _world.Systems()) system->OnSceneLoaded(*scene);
    return scene;
}

std::string TestWorld::Load(const std::string& json, const std::string& label,
                            engine::Scene*& scene) {
    engine::SceneDesc desc;
    const std::string templates =
        (std::filesystem::path(_world.Scenes().ContentRoot()) / "templates").string();
    if (auto e = engine::SceneFile::Parse(json, label, desc, templates)) return e->ToString();
    // A parse error returns before this point, so no scene is made and the caller's pointer stays
    // as it was.
    scene = &_world.Scenes().CreateEmptyScene(label);
    if (auto e = engine::SceneBuilder::Build(_world, desc, scene, nullptr)) return e->ToString();
    return "";
}

std::vector<engine::Value> TestWorld::Events(const std::string& name) const {
    return test_support::TraceEvents(_world.GetTrace().Lines(), name);
}

}  // namespace testing_support
