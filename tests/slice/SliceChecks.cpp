#include "tests/slice/SliceChecks.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/slice/MeshChecks.h"

namespace slicetest {

namespace {

// Heights below this fraction of the largest coordinate are float rounding noise.
constexpr double kNoiseHeight = 1e-6;

// The new cap triangles are the last ones of the cap's sub-mesh (which may also hold the caps of
// earlier cuts, or other triangles of the same material slot).
void ExpectCapFacesOut(const engine::MeshData& half, const engine::SliceResult& result,
                       uint32_t capTriangles, glm::vec3 outward, double scale,
                       const std::string& what) {
    for (const engine::SubMesh& subMesh : half.subMeshes) {
        if (subMesh.materialIndex != result.capMaterialIndex) continue;
        ASSERT_GE(subMesh.indexCount, capTriangles * 3) << what;
        const uint32_t end = subMesh.firstIndex + subMesh.indexCount;
        for (uint32_t i = end - capTriangles * 3; i < end; i += 3) {
            glm::dvec3 a(half.positions[half.indices[i]]);
            glm::dvec3 b(half.positions[half.indices[i + 1]]);
            glm::dvec3 c(half.positions[half.indices[i + 2]]);
            glm::dvec3 normal = glm::cross(b - a, c - a);
            // Where an outline passes within rounding distance of itself the triangle between is
            // forced to be a sliver, and which way such a sliver faces is rounding noise.
            double longest = std::max({glm::length(b - a), glm::length(c - b), glm::length(a - c)});
            if (glm::length(normal) < kNoiseHeight * scale * longest) continue;
            ASSERT_GT(glm::dot(normal, glm::dvec3(outward)), 0.0)
                << what << ": cap triangle " << i / 3 << " faces inward";
            if (half.normals.empty()) continue;
            for (int k = 0; k < 3; ++k) {
                ASSERT_LT(glm::length(half.normals[half.indices[i + k]] - outward), 1e-6f)
                    << what << ": cap vertex normal is not the plane normal";
            }
        }
    }
}

}  // namespace

void ExpectSolidHalves(const engine::MeshData& input, const engine::Plane& plane,
                       const engine::SliceResult& result, const engine::MeshData& negative,
                       const engine::MeshData& positive, const std::string& what) {
    ASSERT_TRUE(result.Ok()) << what << ": " << result.error;
    EXPECT_TRUE(result.capComplete) << what;
    const bool inputWelded = DuplicateVertices(input) == 0;
    double largest = 0.0;
    for (glm::vec3 p : input.positions) largest = std::max<double>(largest, glm::length(p));
    double total = 0.0;
    for (const engine::MeshData* half : {&negative, &positive}) {
        const char* name = half == &negative ? "negative" : "positive";
        total += SignedVolume(*half);
        if (half->Empty()) continue;
        ManifoldReport report = CheckManifold(*half);
        EXPECT_TRUE(report.Closed()) << what << ", " << name << " half: " << report.Describe();
        if (inputWelded) {
            EXPECT_EQ(DuplicateVertices(*half), 0u) << what << ", " << name << " half";
        }
        bool isNegative = half == &negative;
        ExpectCapFacesOut(
            *half, result, isNegative ? result.negativeCapTriangles : result.positiveCapTriangles,
            isNegative ? plane.normal : -plane.normal, largest, what + ", " + name + " half");
    }
    // A cut moves the surface by float rounding (about 1e-7 of the coordinates) and, where it
    // merges flat parts, by up to their tolerance (2e-6 of the coordinates): for pieces far
    // smaller than their coordinates that floor exceeds 1e-5 of their volume.
    double expected = SignedVolume(input);
    double floor = 1e-6 * SurfaceArea(input) * largest;
    EXPECT_LE(std::abs(total - expected), 1e-5 * std::abs(expected) + floor)
        << what << ": halves hold " << total << " of " << expected;
}

}  // namespace slicetest
