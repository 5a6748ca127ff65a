#pragma once
// A small world for tests: in-memory preferences and trace, an exact frame time, and helpers
// to build objects and scenes in code or from JSON text.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Value.h"
#include "engine/prefs/MemoryPrefsStore.h"

namespace testing_support {

class TestWorld {
public:
    explicit TestWorld(const std::string& contentRoot = "");
    ~TestWorld();

    engine::World& World() { return _world; }
    engine::MemoryPrefsStore& Prefs() { return *_prefs; }

    // Runs frames of `dt` seconds (1/60 by default); events apply at the start of the first.
    void Step(int frames = 1, const std::vector<engine::InputEvent>& events = {});
    double FrameTime() const { return _dt; }
    void SetFrameTime(double dt) { _dt = dt; }

    engine::SceneObject& Create(const std::string& name, engine::Transform* parent = nullptr) {
        return _world.CreateObject(name, parent);
    }
    // Loads scene JSON at once and tells the world's systems, as a scene load does; fails the
    // test (and returns nullptr) on a content error.
    engine::Scene* LoadSceneText(const std::string& json, const std::string& label = "test.json");
    // Loads scene JSON expecting an error; returns it ("" when it loaded).
    std::string LoadSceneTextError(const std::string& json, const std::string& label = "test.json");

    // Trace events with this name (all when empty), parsed.
    std::vector<engine::Value> Events(const std::string& name = "") const;
    const std::vector<std::string>& TraceLines() const { return _world.GetTrace().Lines(); }

private:
    // Parses and builds; "" on success, else the content error.
    std::string Load(const std::string& json, const std::string& label, engine::Scene*& scene);

    engine::World _world;
    engine::MemoryPrefsStore* _prefs;
    double _dt = 1.0 / 60.0;
    std::string _tempDir;
};

}  // namespace testing_support
