// Trails and aim lines: the points a trail keeps as its object moves, and the camera-facing
// triangles both hand to the renderer.

#include <gtest/gtest.h>

#include "engine/render/AimLine.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/detail/RibbonBuffer.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::AimLine;
using engine::TrailRenderer;
// The number of floats for one vertex, used as the stride into the flat vertex list.
constexpr int kFloats = engine::detail::kRibbonFloats;

// Vertex i starts at i * kFloats, and its first three floats are x, y and z.
glm::vec3 VertexPosition(const std::vector<float>& v, size_t i) {
    return {v[i * kFloats], v[i * kFloats + 1], v[i * kFloats + 2]};
}
// Alpha is the float at offset 6 within the vertex.
float VertexAlpha(const std::vector<float>& v, size_t i) {
    return v[i * kFloats + 6];
}

}  // namespace

// The trail is stepped by hand instead of through the world, so the test decides exactly how much
// time passes between points.
TEST(RibbonTest, ATrailKeepsTheWayItsObjectWentForItsTime) {
    testing_support::TestWorld tw;
    auto* trail = tw.Create("Sword").AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    trail->minVertexDistance = 0.5f;
    engine::Transform& t = trail->GetTransform();
    // Each move of 1 is beyond minVertexDistance, so every step leaves a point: x = 0, 1, 2 and 3.
    for (int i = 0; i < 4; ++i) {
        t.SetPosition({float(i), 0, 0});
        trail->Step(1 / 60.0f);
    }
    ASSERT_EQ(trail->Points().size(), 4u);
    EXPECT_EQ(trail->Points().front().position, glm::vec3(3, 0, 0)) << "newest first";

    t.SetPosition({3.2f, 0, 0});  // closer than minVertexDistance: no new point
    trail->Step(1 / 60.0f);
    EXPECT_EQ(trail->Points().size(), 4u);

    trail->emitting = false;
    // After these steps the oldest point is 7/60 s old, about 0.117, and is dropped. The next is
    // 6/60 s old, just at the limit of 0.1, and stays.
    for (int i = 0; i < 3; ++i) trail->Step(1 / 60.0f);
    EXPECT_EQ(trail->Points().size(), 3u) << "points older than `time` go";
    // Now even the newest point is 8/60 s old, about 0.133, so the trail is empty.
    for (int i = 0; i < 4; ++i) trail->Step(1 / 60.0f);
    EXPECT_TRUE(trail->Points().empty());
    trail->Step(0.0f);
    EXPECT_TRUE(trail->Points().empty()) << "a frozen frame adds nothing while not emitting";
}

TEST(RibbonTest, TrailTrianglesNarrowAndFadeFromTheObjectToTheOldestPoint) {
    testing_support::TestWorld tw;
    auto* trail = tw.Create("Arrow").AddComponent<TrailRenderer>();
    // The three points end up 0.5, 0.25 and 0 s old, all well within this time, so none is dropped
    // before the triangles are built.
    trail->time = 1.0f;
    trail->width = 0.4f;
    trail->endWidth = 0.0f;
    trail->minVertexDistance = 0.01f;
    for (int i = 0; i < 3; ++i) {
        trail->GetTransform().SetPosition({0, 0, float(i)});
        trail->Step(0.25f);
    }
    std::vector<float> out;
    const glm::vec3 eye(0, 10, 1);  // above: the ribbon lies flat, its width along x
    trail->AppendTriangles(out, eye);
    // The head point coincides with the object (no quad), then two quads of two triangles.
    ASSERT_EQ(out.size(), 2u * 6 * kFloats);
    // The first two vertices are the two edges of the ribbon at the object's end, so their
    // distance is the width there.
    const glm::vec3 a0 = VertexPosition(out, 0), a1 = VertexPosition(out, 1);
    EXPECT_NEAR(glm::distance(a0, a1), 0.4f, 1e-5f) << "full width at the object";
    EXPECT_NEAR(a0.y, 0.0f, 1e-5f) << "the ribbon faces the camera above it";
    const size_t last = out.size() / kFloats - 1;
    EXPECT_LT(VertexAlpha(out, last), VertexAlpha(out, 0)) << "fades towards the oldest point";
    // The list runs from the object back to the first point, which was left at z = 0.
    EXPECT_EQ(VertexPosition(out, last).z, 0.0f);
}

TEST(RibbonTest, AnAimLineRunsForwardOrToItsTarget) {
    testing_support::TestWorld tw;
    auto* line = tw.Create("Archer").AddComponent<AimLine>();
    line->GetTransform().SetPosition({1, 1, 1});
    line->length = 5;
    // Without a target the line runs along the object's forward axis, +z when unrotated: (1, 1, 1)
    // plus 5 along z is (1, 1, 6).
    EXPECT_EQ(line->End(), glm::vec3(1, 1, 6));
    engine::SceneObject& player = tw.Create("Player");
    player.GetTransform().SetPosition({4, 1, 5});
    // The target is a plain pointer to another object's transform; once it is set, the line ends
    // at that object's position.
    line->target = &player.GetTransform();
    EXPECT_EQ(line->End(), glm::vec3(4, 1, 5));

    std::vector<float> out;
    line->AppendTriangles(out, {0, 20, 0});
    // One quad, made of two triangles with three vertices each.
    ASSERT_EQ(out.size(), 6u * kFloats);
    EXPECT_NEAR(glm::distance(VertexPosition(out, 0), VertexPosition(out, 1)), line->width, 1e-5f);
    // Vertices 0 and 1 lie at the start of the line, while vertex 2 is already at the far end,
    // where the colour's alpha is scaled by endAlpha.
    EXPECT_NEAR(VertexAlpha(out, 2), line->color.a * line->endAlpha, 1e-6f);
}
