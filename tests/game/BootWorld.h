#pragma once
// The boot scene of content/ in a test world: the game's systems installed (all but drawing and
// sound), the outside services replaced by recording doubles, the game controller's static
// events cleared before and after. Frames are 1/60 s.

#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/services/RecordingServices.h"
#include "tests/support/TestWorld.h"

namespace game_tests {

class BootWorld : public testing_support::TestWorld {
public:
    BootWorld();
    ~BootWorld();

    // Loads the boot scene (build index 0) at once; fails the test on a content error.
    void Boot();
    // Boot, then the frames up to and including the first level's load (frame 1).
    void BootToFirstLevel();
    // Puts a level of the test's own (scene JSON) in place of the level scene that is loaded.
    engine::Scene* ReplaceLevel(const std::string& json);

    // Calls a bindable operation as a replay's invoke would (on the first live component).
    void Invoke(const std::string& component, const std::string& operation,
                engine::Value::Array args = {});

    // Build indices of the loaded scenes, in load order.
    std::vector<int> LoadedScenes();
    // The documents written under "Data", in order.
    std::vector<std::string> DataWrites() const;
    // Trace events of these names, in order, as "name" or "name:field" for a field's value.
    std::vector<std::string> EventNames(const std::vector<std::string>& names) const;

    engine::RecordingAds ads;
    engine::RecordingAnalytics analytics;
    engine::RecordingSocial social;
    engine::RecordingHaptics haptics;

private:
    static void ClearGameEvents();
};

}  // namespace game_tests
