// What a cut of a scene object does with the mesh around the slicer: snapping nearly coincident
// positions before, choosing the collision hull's points after.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/slice/HullPoints.h"
#include "engine/slice/MeshMeasures.h"
#include "engine/slice/PositionSnapping.h"
#include "tests/slice/SliceTestMeshes.h"

namespace {

// A box soup whose corners are each off by a different rounding-sized amount, with a sliver
// triangle that collapses once they are snapped.
TEST(PositionSnapping, JoinsPositionsWithinToleranceAndDropsCollapsedTriangles) {
    engine::MeshData mesh = slicetest::Unwelded(slicetest::MakeBox(glm::vec3(2.0f)));
    for (size_t v = 0; v < mesh.positions.size(); ++v)
        mesh.positions[v] +=
            glm::vec3(1e-7f * static_cast<float>(v % 5), -2e-7f * static_cast<float>(v % 3), 0);
    const size_t boxIndices = mesh.indices.size();
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), {{1, 1, 1}, {1.0000001f, 1, 1}, {-1, 1, 1}});
    mesh.normals.resize(mesh.positions.size());
    mesh.uvs.resize(mesh.positions.size());
    mesh.colors.resize(mesh.positions.size());
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
    mesh.subMeshes = {{0, static_cast<uint32_t>(boxIndices), 0},
                      {static_cast<uint32_t>(boxIndices), 3, 1}};
    ASSERT_FALSE(engine::IsClosedSurface(mesh));

    EXPECT_GT(engine::SnapNearbyPositions(mesh, 1e-5f), 0u);
    EXPECT_EQ(mesh.indices.size(), boxIndices) << "the sliver is gone";
    ASSERT_EQ(mesh.subMeshes.size(), 2u);
    EXPECT_EQ(mesh.subMeshes[1].indexCount, 0u);
    EXPECT_TRUE(engine::IsClosedSurface(mesh));
    EXPECT_NEAR(engine::MeshVolume(mesh), 8.0, 1e-5);

    // Points farther apart than the tolerance stay where they are.
    engine::MeshData box = slicetest::MakeBox(glm::vec3(2.0f), 4);
    const engine::MeshData before = box;
    EXPECT_EQ(engine::SnapNearbyPositions(box, 1e-5f), 0u);
    EXPECT_EQ(box.positions, before.positions);
    EXPECT_EQ(box.indices, before.indices);
}

// The chosen points reach nearly as far as the full set in every direction, and a small set is
// kept whole.
TEST(HullPoints, AFewPointsStandForTheHullInEveryDirection) {
    const engine::MeshData sphere = slicetest::MakeIcosphere(1.0f, 4);  // 2,562 vertices
    std::vector<glm::vec3> chosen;
    engine::SelectHullPoints(sphere.positions, chosen);
    EXPECT_LE(chosen.size(), engine::kHullPointLimit);
    EXPECT_GE(chosen.size(), engine::kHullPointLimit * 9 / 10) << "few directions pick one point";
    for (int k = 0; k < 200; ++k) {
        const float a = 0.37f * k, b = std::acos(1.0f - 2.0f * (k + 0.5f) / 200.0f);
        const glm::vec3 direction(std::sin(b) * std::cos(a), std::cos(b),
                                  std::sin(b) * std::sin(a));
        float reach = -1.0f;
        for (const glm::vec3& p : chosen) reach = std::max(reach, glm::dot(p, direction));
        EXPECT_GT(reach, 0.95f) << "direction " << k;
    }

    std::vector<glm::vec3> few = {{0, 0, 0}, {1, 0, 0}, {0, NAN, 0}, {0, 0, 1}};
    engine::SelectHullPoints(few, chosen);
    EXPECT_EQ(chosen, (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
}

}  // namespace
