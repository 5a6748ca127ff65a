// Seeded random cuts of closed meshes: every half must stay a closed 2-manifold and keep the
// volume.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/slice/MeshSlicer.h"
#include "tests/slice/MeshChecks.h"
#include "tests/slice/SliceChecks.h"
#include "tests/slice/SliceTestMeshes.h"

namespace {

using engine::MeshData;
using engine::Plane;
using namespace slicetest;

// Uniform numbers from the generator's raw output, so the sequence is the same everywhere.
class Dice {
public:
    explicit Dice(uint32_t seed) : engine_(seed) {}
    // The shift keeps 24 of the generator's 32 bits, as many as a float holds exactly, and the
    // factor is 1 / 2^24. The result runs from 0 to 16777215 / 16777216 and never reaches 1.
    float Unit() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }
    float Between(float low, float high) { return low + (high - low) * Unit(); }
    // The count must not be zero, since it is the divisor of the remainder.
    uint32_t Below(uint32_t count) { return static_cast<uint32_t>(engine_() % count); }
    glm::vec3 Direction() {
        // Points are drawn in a cube and kept only inside the unit ball, since normalising the
        // cube's corners too would favour the diagonals. Very short vectors are dropped before the
        // division. The number of draws therefore varies from call to call.
        for (;;) {
            glm::vec3 v(Between(-1, 1), Between(-1, 1), Between(-1, 1));
            float length = glm::length(v);
            if (length > 0.1f && length <= 1.0f) return v / length;
        }
    }

private:
    std::mt19937 engine_;
};

// Generic planes, and the planes that hit the degenerate cases: through a vertex, through three
// vertices (often along an edge or a face), and axis-aligned through a vertex's coordinate.
Plane RandomPlane(const MeshData& mesh, Dice& dice) {
    // The bounds start inside out, so the first vertex sets both. The mesh needs at least one
    // vertex, because picking one draws below the vertex count.
    glm::vec3 low(1e30f), high(-1e30f);
    for (glm::vec3 p : mesh.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    auto vertex = [&] {
        return mesh.positions[dice.Below(static_cast<uint32_t>(mesh.VertexCount()))];
    };
    switch (dice.Below(4)) {
        case 0: {
            // The point may lie up to 5% of the size outside the bounds, so some planes can miss
            // the mesh. For a width of 2 that is 0.1 on either side.
            glm::vec3 margin = (high - low) * 0.05f;
            glm::vec3 point(dice.Between(low.x - margin.x, high.x + margin.x),
                            dice.Between(low.y - margin.y, high.y + margin.y),
                            dice.Between(low.z - margin.z, high.z + margin.z));
            return Plane::FromNormalAndPoint(dice.Direction(), point);
        }
        case 1:
            return Plane::FromNormalAndPoint(dice.Direction(), vertex());
        case 2: {
            glm::vec3 a = vertex(), b = vertex(), c = vertex();
            glm::vec3 normal = glm::cross(b - a, c - a);
            // The three picks can repeat or lie on one line, which leaves no usable normal. The
            // plane then goes through the first pick in a random direction.
            if (glm::length(normal) < 1e-6f) return Plane::FromNormalAndPoint(dice.Direction(), a);
            return Plane::FromNormalAndPoint(normal, a);
        }
        default: {
            glm::vec3 normal(0.0f);
            // Either sign may come up, so the same plane is tried with its negative and positive
            // sides exchanged.
            normal[dice.Below(3)] = dice.Unit() < 0.5f ? -1.0f : 1.0f;
            return Plane::FromNormalAndPoint(normal, vertex());
        }
    }
}

// Each round cuts one of the nine meshes in turn and then cuts one of the resulting halves, so
// surfaces that already carry a cap are tested as input too. The slicer and the output meshes are
// reused throughout, which would also expose data left over from an earlier cut.
TEST(MeshSlicerFuzz, RandomCutsAndRecutsKeepHalvesClosedAndVolumesWhole) {
    const std::vector<std::pair<std::string, MeshData>> meshes = {
        {"icosphere", MakeIcosphere(1.0f, 2)},
        {"offset icosphere", Translated(MakeIcosphere(1.5f, 3), {3.0f, -2.0f, 1.0f})},
        {"uv sphere", MakeUvSphere(1.0f, 20, 10)},
        {"torus", MakeTorus(2.0f, 0.6f, 32, 16)},
        {"box", MakeBox({2.0f, 1.0f, 3.0f}, 3)},
        {"box soup", Unwelded(MakeBox({1.0f, 1.0f, 1.0f}, 2))},
        {"cylinder", MakeCylinder(1.0f, 3.0f, 24, 3)},
        {"L prism", MakeLPrism(1.0f, 1.5f)},
        {"block with hole", MakeBlockWithHole(1.0f, 0.4f, 0.8f)},
    };
    // All rounds draw from this one sequence. An extra draw anywhere, or a change in the mesh
    // list, changes every cut after it.
    Dice dice(20240611);
    engine::MeshSlicer slicer;
    MeshData halves[2], pieces[2];
    for (int round = 0; round < 300; ++round) {
        const auto& [name, mesh] = meshes[round % meshes.size()];
        Plane plane = RandomPlane(mesh, dice);
        // The text names the mesh and the plane's numbers, so a failing cut can be repeated on its
        // own.
        std::string what =
            fmt::format("round {} ({}), plane ({}, {}, {}) {}", round, name, plane.normal.x,
                        plane.normal.y, plane.normal.z, plane.distance);
        engine::SliceResult result = slicer.Slice(mesh, plane, halves[0], halves[1]);
        ExpectSolidHalves(mesh, plane, result, halves[0], halves[1], what);
        // A broken half would only cause further failures in the second cut, so the test ends at
        // the first bad round.
        if (HasFailure()) return;

        // Cut one of the halves again, through its own vertices as often as not.
        const MeshData& half = halves[dice.Below(2)];
        // A plane that misses the mesh leaves one half empty, and RandomPlane cannot pick a vertex
        // from it.
        if (half.Empty()) continue;
        engine::SliceOptions options;
        // Naming the first cap's slot lets the second cap join it instead of opening a new one.
        options.capMaterialIndex = result.capMaterialIndex;
        Plane again = RandomPlane(half, dice);
        // The input is one of the halves, so the results go to separate meshes.
        result = slicer.Slice(half, again, pieces[0], pieces[1], options);
        ExpectSolidHalves(half, again, result, pieces[0], pieces[1],
                          fmt::format("{}, cut again by ({}, {}, {}) {}", what, again.normal.x,
                                      again.normal.y, again.normal.z, again.distance));
        for (const MeshData& piece : pieces) {
            // A cut may add one sub-mesh at most, the one for its cap.
            EXPECT_LE(piece.subMeshes.size(), half.subMeshes.size() + 1) << what;
        }
        if (HasFailure()) return;
    }
}

// Meshes that are nothing like closed (random triangles, some degenerate, some lying in the plane,
// corners shared at random) still cut without fault into well-formed halves.
TEST(MeshSlicerFuzz, RandomTriangleSoupsCutIntoWellFormedHalves) {
    Dice dice(77);
    engine::MeshSlicer slicer;
    MeshData halves[2];
    for (int round = 0; round < 200; ++round) {
        MeshData soup;
        const int vertices = 3 + static_cast<int>(dice.Below(60));
        for (int v = 0; v < vertices; ++v) {
            glm::vec3 p(dice.Between(-1, 1), dice.Between(-1, 1), dice.Between(-1, 1));
            // About a quarter of the points get z = 0, so cuts by the plane z = 0 meet vertices,
            // edges and sometimes whole triangles lying in it.
            if (dice.Below(4) == 0) p.z = 0.0f;  // on the plane below
            // The test for v > 0 keeps the first vertex from drawing below zero. A repeated point
            // copies the position exactly but gets its own normal.
            if (dice.Below(8) == 0 && v > 0) p = soup.positions[dice.Below(v)];  // repeated
            soup.positions.push_back(p);
            soup.normals.push_back(dice.Direction());
            soup.uvs.push_back(glm::vec2(p.x, p.y));
        }
        const int triangles = 1 + static_cast<int>(dice.Below(80));
        // Corners are drawn independently, so a triangle may name the same vertex twice.
        for (int t = 0; t < 3 * triangles; ++t) soup.indices.push_back(dice.Below(vertices));
        const Plane plane = dice.Below(2) == 0 ? Plane{{0, 0, 1}, 0.0f} : RandomPlane(soup, dice);

        engine::SliceResult result = slicer.Slice(soup, plane, halves[0], halves[1]);
        ASSERT_TRUE(result.Ok()) << "round " << round << ": " << result.error;
        size_t triangleCount = 0;
        for (const MeshData& half : halves) {
            triangleCount += half.TriangleCount();
            ASSERT_EQ(half.normals.size(), half.positions.size()) << "round " << round;
            ASSERT_EQ(half.uvs.size(), half.positions.size()) << "round " << round;
            for (uint32_t index : half.indices) ASSERT_LT(index, half.VertexCount());
            // The sub-meshes must tile the index list in order, without gaps or overlaps. Ranges
            // of 30 and 12 indices, for example, must start at 0 and 30 and end at 42.
            uint32_t covered = 0;
            for (const engine::SubMesh& subMesh : half.subMeshes) {
                ASSERT_EQ(subMesh.firstIndex, covered) << "round " << round;
                covered += subMesh.indexCount;
            }
            ASSERT_EQ(covered, half.indices.size()) << "round " << round;
        }
        // Splitting a triangle only adds pieces, so the halves together hold at least as many
        // triangles as the soup. Fewer would mean that some were lost.
        EXPECT_GE(triangleCount, static_cast<size_t>(triangles)) << "round " << round;
    }
}

}  // namespace
