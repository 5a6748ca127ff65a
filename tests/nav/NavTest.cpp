// Navigation on real Recast/Detour: building from a scene's static colliders, the build cache,
// and agents walking round an obstacle, stopping and going on.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A 20 m floor with a wall across the middle (x from -6 to 6 at z = 0), an agent south of it.
constexpr const char* kLevel = R"({"objects": [
  {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSettings", "agentRadius": 0.4}]},
  {"id": 2, "name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"id": 3, "name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [12, 2, 1]}]},
  {"id": 6, "name": "Tower", "position": [7, 1.5, -7], "components": [{"type": "BoxCollider", "size": [4, 3, 4]}]},
  {"id": 4, "name": "Crate", "position": [8, 0.5, 8],
   "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]},
  {"id": 5, "name": "Walker", "position": [0, 0, -5],
   "components": [{"type": "NavAgent", "speed": 4, "acceleration": 20, "angularSpeed": 720, "radius": 0.4}]}
]})";

class NavTest : public ::testing::Test {
protected:
    NavTest() {
        // Layers are process-wide state; without the reset, names or a collision matrix set by an
        // earlier test would carry over into this one.
        PhysicsLayers::Current().Reset();
        tw.World().AddSystem<PhysicsSystem>(tw.World());
        nav = &tw.World().AddSystem<NavSystem>(tw.World());
    }
    Scene* Load() {
        return tw.LoadSceneText(kLevel, "level.json");  // tells the systems, as a load does
    }
    // Neither the object nor the component is checked for null, so Load() has to come first. After
    // a reload it must be called again, as the old agent went with its scene.
    NavAgent& Walker() { return *tw.World().FindObject("Walker")->GetComponent<NavAgent>(); }

    testing_support::TestWorld tw;
    NavSystem* nav = nullptr;
};

}  // namespace

TEST_F(NavTest, BuildsFromStaticCollidersOfTheScene) {
    Load();
    ASSERT_NE(nav->Mesh(), nullptr);
    EXPECT_GT(nav->Mesh()->PolygonCount(), 4);
    auto built = tw.Events("navmesh_built");
    ASSERT_EQ(built.size(), 1u);
    // A box gives 12 triangles, so three static boxes make 36. Counting the crate as well would
    // give 48.
    EXPECT_EQ(built[0].Find("triangles")->AsInt(), 36)
        << "floor, wall and tower; the crate has a body";
    EXPECT_FALSE(built[0].Find("cached")->AsBool());

    glm::vec3 p;
    EXPECT_TRUE(nav->Mesh()->SamplePosition({3, 0.5f, -5}, 1, p));
    EXPECT_NEAR(p.y, 0, 0.2f);
    // The wall covers z from -0.5 to 0.5 and the mesh keeps the agent's radius of 0.4 away from
    // it, so the nearest floor is about 0.9 off, beyond the 0.3 searched.
    EXPECT_FALSE(nav->Mesh()->SamplePosition({0, 0, 0}, 0.3f, p)) << "inside the wall";
    // The path goes round the wall's end, not through it.
    const auto path = nav->Mesh()->FindPath({0, 0, -5}, {0, 0, 5});
    // A straight path has two points, its start and its end; a third means at least one corner.
    ASSERT_GE(path.size(), 3u);
    bool roundTheEnd = false;
    // The wall ends at x = 6 and x = -6. Either side will do, hence the absolute value, and 5.9
    // leaves a little room for the mesh's rounding.
    for (const glm::vec3& c : path) roundTheEnd |= std::abs(c.x) > 5.9f;
    EXPECT_TRUE(roundTheEnd);
}

TEST_F(NavTest, ReloadingTheSameLevelUsesTheCache) {
    Scene* scene = Load();
    // The nav system is told by hand while the scene still exists; after UnloadNow the reference
    // must not be used.
    nav->OnSceneUnloading(*scene);
    tw.World().Scenes().UnloadNow(*scene);
    EXPECT_EQ(nav->Mesh(), nullptr);
    Load();
    auto built = tw.Events("navmesh_built");
    // The trace keeps the events of both loads, so index 1 is the reload.
    ASSERT_EQ(built.size(), 2u);
    EXPECT_TRUE(built[1].Find("cached")->AsBool());
    // Still one entry: the second load reused the first build and did not store another.
    EXPECT_EQ(nav->CachedBuildCount(), 1u);
    ASSERT_NE(nav->Mesh(), nullptr);
    EXPECT_TRUE(Walker().IsOnNavMesh());
}

TEST_F(NavTest, AgentWalksRoundTheObstacleToItsDestination) {
    Load();
    NavAgent& agent = Walker();
    ASSERT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
    float widest = 0;
    // At 60 frames a second this allows 12 seconds, so an agent that gets stuck fails the checks
    // below and does not hang the test.
    for (int i = 0; i < 60 * 12 && !agent.Arrived(); ++i) {
        tw.Step();
        widest = std::max(widest, std::abs(agent.GetTransform().Position().x));
        // Checked in every frame, since the end position alone would not show a short cut through
        // the wall's box.
        EXPECT_FALSE(std::abs(agent.GetTransform().Position().z) < 0.5f &&
                     std::abs(agent.GetTransform().Position().x) < 6)
            << "walked through the wall at frame " << i;
    }
    const glm::vec3 at = agent.GetTransform().Position();
    EXPECT_NEAR(at.x, 0, 0.1f);
    EXPECT_NEAR(at.z, 5, 0.1f);
    EXPECT_GT(widest, 6) << "went round the end of the wall";
    // The loop ends with the arrival, and that arrival may be reported once and no more.
    EXPECT_EQ(tw.Events("nav_arrived").size(), 1u);
    EXPECT_LT(agent.RemainingDistance(), 0.1f);
}

TEST_F(NavTest, AgentStopsAndGoesOnAndTurnsTowardsItsMotion) {
    Load();
    NavAgent& agent = Walker();
    agent.SetDestination({-8, 0, -5});  // straight along -x
    // Half a second: at an acceleration of 20 the full speed of 4 is reached after 0.2 s, and the
    // goal 8 m away is still ahead.
    tw.Step(30);
    EXPECT_LT(agent.Velocity().x, -1);
    EXPECT_LT(agent.GetTransform().Forward().x, -0.9f) << "faces where it goes";
    agent.SetStopped(true);
    tw.Step(30);
    // Taken half a second after the stop, so the braking distance does not count as drift.
    const glm::vec3 held = agent.GetTransform().Position();
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
    tw.Step(30);
    EXPECT_LT(glm::length(agent.GetTransform().Position() - held), 0.05f);
    EXPECT_GT(agent.RemainingDistance(), 1) << "keeps its destination";

    agent.SetStopped(false);
    // Three seconds are enough for the rest of the 8 m at 4 m/s. No new destination is set, so
    // arriving shows that the old one was taken up again.
    tw.Step(180);
    EXPECT_NEAR(agent.GetTransform().Position().x, -8, 0.15f);
}

TEST_F(NavTest, StoppingDistanceAndUnreachableDestinations) {
    Load();
    NavAgent& agent = Walker();
    agent.SetStoppingDistance(2);
    agent.SetDestination({-8, 0, -5});
    tw.Step(300);
    // The goal is at x = -8 and the agent halts 2 m before it, at -6.
    EXPECT_NEAR(agent.GetTransform().Position().x, -6, 0.3f);

    // The top of the tower is mesh, but no path climbs it: the agent goes as near as it can.
    agent.SetStoppingDistance(0);
    // True is expected although the goal cannot be reached: the call tells that a destination was
    // accepted, not that a full path leads to it.
    ASSERT_TRUE(agent.SetDestination({7, 3, -7}));
    tw.Step(300);
    const glm::vec3 at = agent.GetTransform().Position();
    EXPECT_LT(at.y, 0.5f) << "stays on the ground";
    // The tower reaches 2 m from its centre and the agent's radius adds 0.4, so the closest it can
    // stand is 2.4 m away; 2.6 leaves some slack.
    EXPECT_LT(glm::length(glm::vec2(at.x - 7, at.z + 7)), 2.6f) << "at the foot of the tower";
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
}

TEST_F(NavTest, InactiveAgentsAndMovedTransforms) {
    Load();
    NavAgent& agent = Walker();
    agent.GetObject().SetActive(false);
    EXPECT_FALSE(agent.IsOnNavMesh());
    // The call returns false while the agent is off the mesh, yet the goal is remembered and
    // followed once the object is active again, as the check after the steps shows.
    EXPECT_FALSE(agent.SetDestination({5, 0, -5}));
    agent.GetObject().SetActive(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    tw.Step(120);
    EXPECT_GT(agent.GetTransform().Position().x, 4) << "the destination set while inactive is kept";

    // Moving the transform warps the agent there.
    agent.GetTransform().SetPosition({-5, 0, 7});
    // One frame is enough for the agent to take over the new place. The tolerance of 0.2 allows
    // for its being set onto the mesh.
    tw.Step();
    EXPECT_LT(glm::length(agent.GetTransform().Position() - glm::vec3(-5, 0, 7)), 0.2f);
    agent.SetDestination({-2, 0, 5});
    // The way is about 3.6 m, some 0.9 s at full speed, so 1.5 s leaves time for speeding up and
    // slowing down.
    tw.Step(90);
    EXPECT_NEAR(agent.GetTransform().Position().x, -2, 0.15f);
    EXPECT_NEAR(agent.GetTransform().Position().z, 5, 0.15f);
}
