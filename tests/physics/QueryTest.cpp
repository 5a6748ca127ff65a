// Raycast and sphere overlap: nearest hits, masks, triggers, and shapes moved since the step.
#include "engine/physics/PhysicsLayers.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

TEST_F(PhysicsTest, RaycastFindsTheNearestHitWithMasksAndTriggers) {
    PhysicsLayers::Current().SetLayerName(8, "Walls");
    SceneObject& near = StaticBox("Near", {0, 0, 5}, {2, 2, 1});
    SceneObject& far = StaticBox("Far", {0, 0, 10}, {2, 2, 1});
    // Only the far wall moves to layer 8, so a mask of that layer passes over both the near wall
    // and the zone.
    far.SetLayer(8);
    TriggerBox("Zone", {0, 0, 2}, {2, 2, 1});
    tw.Step();

    struct Case {
        const char* name;
        LayerMask mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // Expected distances run to the near face, half the 1 m depth before the centre: 5 - 0.5 =
    // 4.5, 10 - 0.5 = 9.5 and 2 - 0.5 = 1.5. The 4.4 limit ends just short of the near wall.
    const Case cases[] = {
        {"nearest solid", LayerMask::All(), QueryTriggers::Ignore, 100, "Near", 4.5f},
        {"triggers count", LayerMask::All(), QueryTriggers::Collide, 100, "Zone", 1.5f},
        {"global setting (on)", LayerMask::All(), QueryTriggers::UseGlobal, 100, "Zone", 1.5f},
        {"mask skips the near wall", LayerMask::Of(8), QueryTriggers::Collide, 100, "Far", 9.5f},
        {"too short", LayerMask::All(), QueryTriggers::Ignore, 4.4f, nullptr, 0},
        {"empty mask", LayerMask::None(), QueryTriggers::Collide, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come out in metres, 4.5 and
        // not 2.25.
        const bool found =
            Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << c.name;
        if (!found) continue;
        EXPECT_EQ(hit.collider->Name(), c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        // The ray starts at the origin and runs along +z, so the hit point's z equals the
        // distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f) << c.name;
    }
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    // With the global setting off, a call that names no trigger mode passes through the zone at
    // 1.5 and reaches the near wall.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->Name(), "Near");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction";
    (void)near;
}

TEST_F(PhysicsTest, QueriesSeeShapesWhereTheyAreNow) {
    SceneObject& wall = StaticBox("Wall", {0, 0, 5}, {2, 2, 1});
    SceneObject& crate = DynamicBox("Crate", {10, 0, 0});
    // Keeps the crate from gaining fall speed during the step below.
    crate.GetComponent<RigidBody>()->SetUseGravity(false);
    tw.Step();

    // Both objects move after the step and no other step follows, so the queries must use the
    // current transforms. The crate's near face is now at 1.5 - 0.5 = 1.0.
    wall.GetTransform().SetPosition({0, 0, 3});
    crate.GetTransform().SetPosition({0, 0, 1.5f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::All()));
    EXPECT_EQ(hit.collider->Name(), "Crate");
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);

    // The moved wall spans z = 2.5 to 3.5 and the crate ends at 2.0, so this small sphere touches
    // the wall alone.
    auto found = Physics::OverlapSphere({0, 0, 3}, 0.2f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->Name(), "Wall");

    // A collider made this frame is found before any step.
    SceneObject& fresh = StaticBox("Fresh", {0, 0, 0.5f}, {0.2f, 0.2f, 0.2f});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->Name(), "Fresh");
    // Disabling takes effect without a step as well, and the crate behind becomes the nearest hit
    // again.
    fresh.GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->Name(), "Crate");
}

// Overlap is decided by a shape's surface and not by its centre: B is centred 2.2 m away, outside
// the 2 m radius, yet counts because it begins at 1.7 m.
TEST_F(PhysicsTest, OverlapSphereFindsEveryShapeOnceWithinTheRadius) {
    PhysicsLayers::Current().SetLayerName(9, "Enemy");
    SceneObject& a = StaticBox("A", {1.5f, 0, 0}, {1, 1, 1});  // its near face at 1 m
    SceneObject& b = DynamicSphere("B", {0, 0, 2.2f}, 0.5f);   // its surface at 1.7 m
    b.GetComponent<RigidBody>()->SetUseGravity(false);
    b.SetLayer(9);
    StaticBox("Far", {5, 0, 0}, {1, 1, 1});
    TriggerBox("Zone", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    // A body with two colliders on one object reports each of them.
    SceneObject& twin = tw.Create("Twin");
    twin.GetTransform().SetPosition({-1.5f, 0, 0});
    twin.AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    // The sphere reaches to 1.5 - 0.6 = 0.9 m from the origin and the box only to 1.25 m, which
    // lets a radius tell them apart.
    twin.AddComponent<SphereCollider>()->SetRadius(0.6f);
    twin.AddComponent<RigidBody>()->SetUseGravity(false);

    // The type is added to the name because both colliders of the twin share one object name.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->Name() + "/" + c->TypeName());
        return out;
    };
    // The lists are compared in order, which here is the order in which the colliders were
    // created. Far is missing because it begins at 4.5 m.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2)),
              (std::vector<std::string>{"A/BoxCollider", "B/SphereCollider", "Zone/BoxCollider",
                                        "Twin/BoxCollider", "Twin/SphereCollider"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2, LayerMask::Of(9))),
              (std::vector<std::string>{"B/SphereCollider"}));
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2).size(), 4u)
        << "the global setting leaves out the trigger";
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2, LayerMask::All(), QueryTriggers::Collide).size(),
              5u);
    // At 0.95 m only the twin's sphere is in reach, as A begins at 1 m. The zone surrounds the
    // query's centre, so triggers have to be ignored here.
    EXPECT_EQ(
        names(Physics::OverlapSphere({0, 0, 0}, 0.95f, LayerMask::All(), QueryTriggers::Ignore)),
        (std::vector<std::string>{"Twin/SphereCollider"}));
    (void)a;
}

TEST_F(PhysicsTest, DebugDataListsShapesAndContacts) {
    Ground();
    DynamicBox("Crate", {0, 0.5f, 0});
    Seconds(0.5f);
    PhysicsDebugData data;
    physics->CollectDebugData(data);
    EXPECT_GE(data.lines.size(), 24u) << "two boxes of twelve edges";
    EXPECT_FALSE(data.contacts.empty());
    // The crate rests on the ground's top face, so its contacts lie at y = 0.
    for (const DebugContact& c : data.contacts) EXPECT_NEAR(c.point.y, 0, 0.05f);
}

// Checks the winding of each shape's triangles in world space; the object is moved and turned so
// that the transform is tested too.
TEST_F(PhysicsTest, ShapesGiveOutwardTriangles) {
    SceneObject& o = tw.Create("Shapes");
    o.GetTransform().SetPosition({1, 2, 3});
    o.GetTransform().SetEulerAngles({0, 30, 0});
    std::vector<Collider*> shapes = {o.AddComponent<BoxCollider>(),
                                     o.AddComponent<SphereCollider>(),
                                     o.AddComponent<CapsuleCollider>()};
    auto* hull = o.AddComponent<ConvexCollider>();
    hull->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}});
    shapes.push_back(hull);
    for (Collider* c : shapes) {
        std::vector<glm::vec3> tris;
        c->AppendWorldTriangles(tris);
        // Three points make a triangle, and a closed solid needs at least four triangles, hence
        // 12.
        ASSERT_GE(tris.size(), 12u) << c->TypeName();
        glm::vec3 centre(0.0f);
        for (const auto& p : tris) centre += p;
        centre /= static_cast<float>(tris.size());
        for (size_t i = 0; i < tris.size(); i += 3) {
            // The cross product gives the normal that the winding implies. It must point the same
            // way as the line from the centre to the triangle's middle, which works because these
            // shapes are convex and the mean of their points lies inside. The small negative limit
            // tolerates rounding and triangles without area, whose product is 0.
            const glm::vec3 n = glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]);
            EXPECT_GT(glm::dot(n, (tris[i] + tris[i + 1] + tris[i + 2]) / 3.0f - centre), -1e-5f)
                << c->TypeName();
        }
    }
}
