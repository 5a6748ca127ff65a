// The boot scene's camera sees the level being played through that level's camera rig.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/LevelController.h"
#include "tests/game/BootWorld.h"

using game_tests::BootWorld;

namespace {

// A level whose rig follows a runner 3 units up and 6 behind, looking at it.
const char* kLevel = R"({"objects": [
    {"id": 1, "name": "Level", "components": [{"type": "LevelController", "cam": 2}]},
    {"id": 2, "name": "Test Rig", "components": [{"type": "FreeLookRig", "follow": 3, "lookAt": 3,
        "yAxisValue": 0.5, "middleRig": {"height": 3, "radius": 6}}]},
    {"id": 3, "name": "Runner", "position": [4, 0, 20]}]})";

bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

TEST(LevelCamera, TheBootCameraTakesTheLevelRigsPoseAndKeepsItWhenTheLevelIsGone) {
    BootWorld w;
    w.Boot();
    engine::Transform& camera = engine::Camera::Main()->GetObject().GetTransform();
    const glm::vec3 bootPose = camera.Position();
    w.Step();
    EXPECT_TRUE(Near(camera.Position(), bootPose)) << "no level yet: it stays";

    w.Step();  // level 1 loads; this test's level takes its place
    engine::Scene* level = w.ReplaceLevel(kLevel);
    ASSERT_NE(level, nullptr);
    w.Step(2);
    const engine::Transform& rig = w.World().FindObject("Test Rig")->GetTransform();
    EXPECT_TRUE(Near(rig.Position(), {4, 3, 14}));
    EXPECT_TRUE(Near(camera.Position(), rig.Position()));
    EXPECT_TRUE(Near(camera.Forward(), rig.Forward()));

    w.World().Scenes().UnloadNow(*level);
    w.Step();
    EXPECT_TRUE(Near(camera.Position(), {4, 3, 14})) << "the last pose stays";
}

}  // namespace
