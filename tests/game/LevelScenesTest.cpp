// The ten level scenes as the game loads them on the boot scene: each is a whole level (its
// controller bound to the player, the camera rig and the kill bar; enemies to count; a navigation
// mesh built from its floor; the rig following the player) and each looks different.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/camera/FreeLookRig.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameC.h"
#include "game/LevelController.h"
#include "tests/game/BootWorld.h"

using game_tests::BootWorld;

namespace {

TEST(LevelScenes, EachLevelIsBoundPlayableAndLooksItsOwn) {
    std::set<std::string> floorColours;
    for (int level = 1; level <= GameC::LevelSceneCount; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        BootWorld w;
        GameC::SetFirstLevel(level);
        w.BootToFirstLevel();
        w.Step();
        const LevelController* controller = LevelController::inst.Get();
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(controller->pc && controller->cam && controller->killCount);
        EXPECT_GT(controller->EnemiesAtStart(), 0);
        EXPECT_EQ(controller->killCount->maxValue,
                  static_cast<float>(controller->pc->killsToSpecial));
        EXPECT_EQ(controller->cam->follow.Get(), &controller->pc->GetTransform());

        const auto built = w.Events("navmesh_built");
        ASSERT_FALSE(built.empty());
        EXPECT_GT(built.back().Find("polygons")->AsInt(), 0);

        const engine::SceneObject* floor = w.World().FindObject("Course/Floor 1.1");
        ASSERT_NE(floor, nullptr);
        const engine::Color c = floor->GetComponent<engine::MeshRenderer>()->materials.at(0).color;
        floorColours.insert(std::to_string(c.r) + " " + std::to_string(c.g) + " " +
                            std::to_string(c.b));
    }
    EXPECT_EQ(floorColours.size(), 10u) << "ten colour themes";
}

}  // namespace
