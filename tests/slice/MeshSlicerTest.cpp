/*
 * Checks the slicer on shapes whose cross-sections are known in advance: which side or sides the
 * mesh ends up on, the shape and area of the caps, the attributes of new vertices, the layout of
 * sub-meshes, and the answer to bad input. A typical test builds a mesh and a plane, cuts, and
 * hands both halves to the shared solidity check before looking at its own subject. Caps are found
 * through the material slot that the result reports. Several tests feed a half back in as input,
 * and then pass that slot on so the new cap joins the old one. Slicers and output meshes are
 * reused between cases, so each cut must fully replace what the last one left.
 */
#include "engine/slice/MeshSlicer.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/slice/MeshWelder.h"
#include "tests/slice/MeshChecks.h"
#include "tests/slice/SliceChecks.h"
#include "tests/slice/SliceTestMeshes.h"

namespace {

using engine::MeshData;
using engine::Plane;
using engine::SliceResult;
using engine::SliceStatus;
using namespace slicetest;

// The cap is recognised by its material alone. If the cap was told to join a slot the mesh already
// used, the range found here holds the mesh's own triangles of that slot as well. No match means
// that no cap was made.
std::optional<size_t> CapSubMesh(const MeshData& half, const SliceResult& result) {
    for (size_t i = 0; i < half.subMeshes.size(); ++i) {
        if (half.subMeshes[i].materialIndex == result.capMaterialIndex) return i;
    }
    return std::nullopt;
}

Plane Through(glm::vec3 normal, glm::vec3 point) {
    return Plane::FromNormalAndPoint(normal, point);
}

// One row of the table: a cut and what it must give. The Euler number is the sum over all parts of
// the cap, so two discs give 2, and together with the number of parts it tells two discs from one
// annulus.
struct TableCase {
    std::string name;
    // Not owned: it points at a mesh local to the test, which must outlive the table.
    const MeshData* mesh;
    Plane plane;
    SliceStatus status;
    int capComponents;  // in each half's cap
    int capEuler;       // 1 per disc, 0 per annulus
};

// Runs one table of cuts, from plain crossings to planes that pass through vertices, edges and
// faces or merely touch the mesh. Touching is not cutting: the whole mesh then belongs to one side
// and there is no cap.
TEST(MeshSlicer, CutsClosedMeshesIntoClosedHalvesWithRightCaps) {
    const MeshData box = MakeBox(glm::vec3(2.0f));
    const MeshData gridBox = MakeBox(glm::vec3(2.0f), 2);
    const MeshData fineBox = MakeBox(glm::vec3(2.0f), 3);
    // Built from the subdivided box, so the plane y = 0 runs through vertices that are repeated
    // rather than shared between triangles.
    const MeshData boxSoup = Unwelded(gridBox);
    const MeshData icosphere = MakeIcosphere(1.0f, 3);
    // Around 100 neighbouring floats are about 8e-6 apart, far coarser than near the origin, so
    // cut points here carry visibly larger rounding errors.
    const MeshData farIcosphere = Translated(icosphere, glm::vec3(100.0f, -50.0f, 30.0f));
    const MeshData uvSphere = MakeUvSphere(1.0f, 24, 12);
    const MeshData torus = MakeTorus(2.0f, 0.5f, 48, 24);
    const MeshData cylinder = MakeCylinder(1.0f, 2.0f, 32, 3);
    const MeshData ringedCylinder = MakeCylinder(1.0f, 2.0f, 32, 2);
    const MeshData lPrism = MakeLPrism(1.0f, 2.0f);
    const MeshData block = MakeBlockWithHole(1.0f, 0.5f, 1.0f);
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1), o(0.0f);

    // The torus rows show how the expected caps follow from the shape. Its tube has radius 0.5
    // around a ring of radius 2. The slight tilt passes at most about 0.22 from the tube's centre
    // line, so it stays inside all the way round and gives an annulus. The steep tilt gets about
    // 0.76 away, leaves the tube on two sides, and gives two discs.
    const std::vector<TableCase> cases = {
        {"box, middle", &box, Through(z, o), SliceStatus::Cut, 1, 1},
        {"box, oblique", &fineBox, Through({1, 1, 1}, o), SliceStatus::Cut, 1, 1},
        {"box, through two opposite edges", &box, Through({1, -1, 0}, o), SliceStatus::Cut, 1, 1},
        {"box, through a row of vertices", &gridBox, Through(z, o), SliceStatus::Cut, 1, 1},
        {"box soup, through a row of vertices", &boxSoup, Through(y, o), SliceStatus::Cut, 1, 1},
        {"box, face in the plane, box below", &gridBox, Through(x, x), SliceStatus::AllNegative, 0,
         0},
        {"box, face in the plane, box above", &gridBox, Through(x, -x), SliceStatus::AllPositive, 0,
         0},
        {"box, touching an edge", &box, Through({1, 1, 0}, {1, 1, 0}), SliceStatus::AllNegative, 0,
         0},
        {"box, touching a corner", &box, Through({1, 1, 1}, {1, 1, 1}), SliceStatus::AllNegative, 0,
         0},
        {"box, missing above", &box, Through(z, 3.0f * z), SliceStatus::AllNegative, 0, 0},
        {"box, missing below", &box, Through(z, -3.0f * z), SliceStatus::AllPositive, 0, 0},
        {"icosphere, through vertices", &icosphere, Through(z, o), SliceStatus::Cut, 1, 1},
        {"icosphere, oblique", &icosphere, Through({0.3f, -0.5f, 0.8f}, {0, 0.1f, 0.2f}),
         SliceStatus::Cut, 1, 1},
        {"icosphere far from the origin", &farIcosphere,
         Through({0.3f, -0.5f, 0.8f}, {100.1f, -50.0f, 30.2f}), SliceStatus::Cut, 1, 1},
        {"uv sphere, along its seam", &uvSphere, Through(y, o), SliceStatus::Cut, 1, 1},
        {"uv sphere, equator through vertices", &uvSphere, Through(z, o), SliceStatus::Cut, 1, 1},
        {"torus, in its ring plane (annulus)", &torus, Through(z, o), SliceStatus::Cut, 1, 0},
        {"torus, off centre (annulus)", &torus, Through(z, 0.2f * z), SliceStatus::Cut, 1, 0},
        {"torus, through its axis (two discs)", &torus, Through(x, o), SliceStatus::Cut, 2, 2},
        {"torus, tilted through its hole", &torus, Through({0.1f, 0.05f, 1}, o), SliceStatus::Cut,
         1, 0},
        {"torus, steeply through its hole", &torus, Through({0.4f, 0.1f, 1}, o), SliceStatus::Cut,
         2, 2},
        {"torus, touching its top", &torus, Through(z, 0.5f * z), SliceStatus::AllNegative, 0, 0},
        {"cylinder, through its axis", &cylinder, Through(x, o), SliceStatus::Cut, 1, 1},
        {"cylinder, across a ring of vertices", &ringedCylinder, Through(z, o), SliceStatus::Cut, 1,
         1},
        {"L prism, across (concave cap)", &lPrism, Through(z, o), SliceStatus::Cut, 1, 1},
        {"L prism, along its inner step", &lPrism, Through(y, o), SliceStatus::Cut, 1, 1},
        {"block with hole, across (cap with a hole)", &block, Through(z, o), SliceStatus::Cut, 1,
         0},
        {"block with hole, through the hole", &block, Through(x, o), SliceStatus::Cut, 2, 2},
        {"block with hole, oblique", &block, Through({0.2f, 0.1f, 1}, 0.05f * z), SliceStatus::Cut,
         1, 0},
        {"block with hole, along an inner wall", &block, Through(x, 0.5f * x), SliceStatus::Cut, 2,
         2},
    };

    engine::MeshSlicer slicer;
    MeshData negative, positive;
    for (const TableCase& c : cases) {
        SliceResult result = slicer.Slice(*c.mesh, c.plane, negative, positive);
        EXPECT_EQ(result.status, c.status) << c.name;
        ExpectSolidHalves(*c.mesh, c.plane, result, negative, positive, c.name);
        // Both halves are held to the same numbers, because their caps fill the same cross-section
        // from opposite sides.
        for (const MeshData* half : {&negative, &positive}) {
            std::optional<size_t> cap = CapSubMesh(*half, result);
            // The half is done here: without a cap there is no sub-mesh to measure, and reading
            // the optional below would be wrong.
            if (c.capComponents == 0) {
                EXPECT_FALSE(cap.has_value()) << c.name << ": a cap where the plane only touches";
                continue;
            }
            ASSERT_TRUE(cap.has_value()) << c.name << ": no cap";
            PatchTopology topology = SubMeshTopology(*half, *cap);
            EXPECT_EQ(topology.components, c.capComponents) << c.name;
            EXPECT_EQ(topology.eulerCharacteristic, c.capEuler) << c.name;
        }
    }
}

// On flat faces the cut points inside a face are collinear with the face's outline points, so
// they are left out: a cut of a subdivided box gives the bare polygon of the cross-section, with
// as few cap triangles as that polygon needs.
TEST(MeshSlicer, FlatFacesKeepNoCutPointsInside) {
    // The subdivision puts many mesh edges across each flat face, and the plane crosses them at
    // points that add nothing to the outline.
    const MeshData box = MakeBox(glm::vec3(2.0f), 4);
    struct FlatCase {
        std::string name;
        Plane plane;
        // A polygon with n corners needs n - 2 triangles: 2 for the square, 4 for the hexagon and
        // 1 for the triangle.
        uint32_t capTriangles;
    };
    // For the last case, the coordinates add up to 3 at the corner (1, 1, 1) and to 1 or less at
    // the other corners. The plane where they add up to 2.5 therefore cuts off that single corner.
    // With a sum of 0.1 the plane separates the corners four and four and meets all six faces.
    const std::vector<FlatCase> cases = {
        {"square section", Plane{{0, 0, 1}, 0.3f}, 2},
        {"hexagonal section", Plane::FromNormalAndDistance({1, 1, 1}, 0.1f), 4},
        {"triangular section near a corner", Plane::FromNormalAndDistance({1, 1, 1}, 2.5f), 1},
    };
    engine::MeshSlicer slicer;
    MeshData negative, positive;
    for (const FlatCase& c : cases) {
        SliceResult result = slicer.Slice(box, c.plane, negative, positive);
        ExpectSolidHalves(box, c.plane, result, negative, positive, c.name);
        EXPECT_EQ(result.negativeCapTriangles, c.capTriangles) << c.name;
        EXPECT_EQ(result.positiveCapTriangles, c.capTriangles) << c.name;
    }
}

// A plane along a concave edge leaves a half made of two parts that touch along that edge. Its
// cap is divided there, so the touching parts stay apart and the half cuts again cleanly.
TEST(MeshSlicer, PinchedHalvesCutAgainCleanly) {
    const MeshData lPrism = MakeLPrism(1.0f, 1.5f);
    // The inner edge of the L is the line x = 0, y = 0. The negative side of this plane is x + y >
    // 0, where the notch separates the two arms, so they meet only along that edge.
    const Plane alongInnerEdge = Plane::FromNormalAndDistance({-1, -1, 0}, 0.0f);
    engine::MeshSlicer slicer;
    MeshData halves[2];
    SliceResult result = slicer.Slice(lPrism, alongInnerEdge, halves[0], halves[1]);
    ExpectSolidHalves(lPrism, alongInnerEdge, result, halves[0], halves[1], "first cut");
    const MeshData& pinched = halves[0];
    // Each direction of an edge is counted by itself, so a single pinched edge shows up as 2. It
    // also shows that the cut left the edge in one piece.
    EXPECT_EQ(CheckManifold(pinched).pinchedEdges, 2u) << "the inner edge, once each way";

    const std::vector<Plane> again = {
        Plane{{0, 1, 0}, 0.0f},  // through the inner edge and along one of its faces
        Plane::FromNormalAndDistance({-0.1f, -0.4f, -0.9f}, -0.2f),
        Plane{{0, 0, 1}, 0.25f},
    };
    engine::SliceOptions options;
    options.capMaterialIndex = result.capMaterialIndex;
    MeshData pieces[2];
    for (const Plane& plane : again) {
        // The pieces go to their own meshes, so every plane cuts the same pinched half and not the
        // result of the cut before.
        SliceResult second = slicer.Slice(pinched, plane, pieces[0], pieces[1], options);
        ExpectSolidHalves(pinched, plane, second, pieces[0], pieces[1], "cut again");
    }
}

// Compares cap areas with values worked out by hand, which catches caps that have the right
// topology but cover a hole or leave out part of the section.
TEST(MeshSlicer, CapAreasMatchTheCrossSections) {
    struct AreaCase {
        std::string name;
        MeshData mesh;
        Plane plane;
        double area;
    };
    // The L is a 2 by 2 square without a 1 by 1 corner, and the block the same square without a 1
    // by 1 hole, so both give 4 - 1 = 3. Along the inner wall only the two solid strips count,
    // each 0.5 wide and 1 high, which makes 1. The diagonal section is 2 high and 2 * sqrt(2)
    // wide.
    const std::vector<AreaCase> cases = {
        {"L prism across", MakeLPrism(1.0f, 2.0f), Plane{{0, 0, 1}, 0.3f}, 3.0},
        {"block with hole across", MakeBlockWithHole(1.0f, 0.5f, 1.0f), Plane{{0, 0, 1}, 0.1f},
         3.0},
        {"block with hole along an inner wall", MakeBlockWithHole(1.0f, 0.5f, 1.0f),
         Plane{{1, 0, 0}, 0.5f}, 1.0},
        {"box diagonally", MakeBox(glm::vec3(2.0f), 2), Plane::FromNormalAndDistance({1, 1, 0}, 0),
         2.0 * 2.0 * std::sqrt(2.0)},
    };
    engine::MeshSlicer slicer;
    MeshData negative, positive;
    for (const AreaCase& c : cases) {
        SliceResult result = slicer.Slice(c.mesh, c.plane, negative, positive);
        for (const MeshData* half : {&negative, &positive}) {
            std::optional<size_t> cap = CapSubMesh(*half, result);
            ASSERT_TRUE(cap.has_value()) << c.name;
            EXPECT_NEAR(SubMeshArea(*half, *cap), c.area, 1e-5) << c.name;
        }
    }
}

// Box faces carry UVs planar on the face and colours affine in position, so a correctly
// interpolated vertex anywhere on a face has exactly the attributes its position implies.
TEST(MeshSlicer, NewVerticesInterpolateNormalUvAndColour) {
    const MeshData box = MakeBox(glm::vec3(2.0f, 3.0f, 1.5f), 2);
    const std::vector<Plane> planes = {
        Plane::FromNormalAndPoint({0.3f, 0.7f, -0.4f}, {0.1f, 0.2f, 0.0f}),
        Plane::FromNormalAndPoint({1, 0, 0}, {0.25f, 0, 0}),
        Plane::FromNormalAndPoint({-0.2f, 0.1f, 1.0f}, {0, 0, 0.3f}),
    };
    engine::MeshSlicer slicer;
    MeshData negative, positive;
    for (const Plane& plane : planes) {
        SliceResult result = slicer.Slice(box, plane, negative, positive);
        ASSERT_EQ(result.status, SliceStatus::Cut);
        for (const MeshData* half : {&negative, &positive}) {
            size_t cap = *CapSubMesh(*half, result);
            // Marks the vertices used by the cap's triangles. Their normals and UVs come from the
            // cutting plane, so the formulas for the box's faces do not hold for them.
            std::vector<bool> onCap(half->VertexCount(), false);
            const engine::SubMesh& capRange = half->subMeshes[cap];
            for (uint32_t i = capRange.firstIndex; i < capRange.firstIndex + capRange.indexCount;
                 ++i) {
                onCap[half->indices[i]] = true;
            }
            for (size_t v = 0; v < half->VertexCount(); ++v) {
                if (onCap[v]) continue;
                glm::vec3 p = half->positions[v];
                glm::vec3 n = half->normals[v];
                // The normal tells the helper which face the vertex lies on, since a position on
                // an edge of the box belongs to two faces with different UVs.
                EXPECT_LT(glm::length(half->uvs[v] - BoxFaceUv(p, n)), 1e-5f) << "vertex " << v;
                EXPECT_LT(glm::length(half->colors[v] - SliceTestColor(p)), 1e-5f)
                    << "vertex " << v;
                // Both ends of an edge on a flat face have the same normal, so this only guards
                // the length; the case of differing normals has its own test.
                EXPECT_NEAR(glm::length(n), 1.0f, 1e-6f);
            }
        }
    }
}

TEST(MeshSlicer, SmoothNormalsAreInterpolatedAndRenormalised) {
    // One triangle crossing the plane x = 0 between normals that differ.
    MeshData mesh;
    // The edge from (-1, 0, 0) to (1, 0, 0) meets the plane halfway. Its UV there is (0.5, 0), and
    // the mean of the normals (0, 0, 1) and (1, 0, 0) is (0.5, 0, 0.5), which has to be stretched
    // back to unit length.
    mesh.positions = {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    mesh.normals = {{0, 0, 1}, {1, 0, 0}, {1, 0, 0}};
    mesh.uvs = {{0, 0}, {1, 0}, {1, 1}};
    mesh.indices = {0, 1, 2};
    engine::MeshSlicer slicer;
    MeshData negative, positive;
    SliceResult result = slicer.Slice(mesh, Plane{{1, 0, 0}, 0.0f}, negative, positive);
    ASSERT_EQ(result.status, SliceStatus::Cut);
    // Without this flag the test would pass even if no vertex was found at the midpoint and
    // nothing was compared.
    bool sawEdgeMidpoint = false;
    for (size_t v = 0; v < negative.VertexCount(); ++v) {
        // An exact comparison works because halfway between -1 and 1 is exactly 0 in floats. The
        // other new point, (0, 0.5, 0), is passed over.
        if (negative.positions[v] != glm::vec3(0, 0, 0)) continue;
        sawEdgeMidpoint = true;
        EXPECT_LT(glm::length(negative.uvs[v] - glm::vec2(0.5f, 0.0f)), 1e-6f);
        EXPECT_LT(glm::length(negative.normals[v] - glm::normalize(glm::vec3(1, 0, 1))), 1e-6f);
    }
    EXPECT_TRUE(sawEdgeMidpoint);
    EXPECT_FALSE(result.capComplete) << "a lone triangle leaves an open outline";
}

TEST(MeshSlicer, CapsUsePlanarUvsUnmirroredAndTheirOwnMaterial) {
    MeshData box = MakeBox(glm::vec3(2.0f), 2);
    // The slots 0 and 3 leave a gap on purpose: the cap's slot must come from the highest slot in
    // use, giving 4, and not from the number of sub-meshes, which would give 2.
    box.subMeshes = {{0, 36, 0}, {36, static_cast<uint32_t>(box.indices.size() - 36), 3}};
    const Plane plane = Plane::FromNormalAndPoint({0.2f, -0.3f, 1.0f}, {0, 0, 0.1f});
    engine::SliceOptions options;
    options.capUvScale = 2.0f;
    engine::MeshSlicer slicer;
    MeshData negative, positive;
    SliceResult result = slicer.Slice(box, plane, negative, positive, options);
    ASSERT_EQ(result.status, SliceStatus::Cut);
    EXPECT_EQ(result.capMaterialIndex, 4u) << "one past the highest material slot";
    for (const MeshData* half : {&negative, &positive}) {
        // Both of the box's sub-meshes reach into each half, so each half keeps the two in their
        // order and gets the cap as a third.
        ASSERT_EQ(half->subMeshes.size(), 3u);
        EXPECT_EQ(half->subMeshes[0].materialIndex, 0u);
        EXPECT_EQ(half->subMeshes[1].materialIndex, 3u);
        const engine::SubMesh& cap = half->subMeshes[2];
        EXPECT_EQ(cap.materialIndex, 4u);
        // The cap's range comes last and ends exactly where the index list ends.
        EXPECT_EQ(cap.firstIndex + cap.indexCount, half->indices.size());
        EXPECT_GT(result.negativeCapTriangles, 0u);
        for (uint32_t i = cap.firstIndex; i < cap.firstIndex + cap.indexCount; i += 3) {
            glm::vec3 p[3];
            glm::vec2 uv[3];
            // Collects the three corners with their UVs. With a scale of 2, corners 0.5 apart in
            // space must be 1 apart in UV space.
            for (int k = 0; k < 3; ++k) {
                p[k] = half->positions[half->indices[i + k]];
                uv[k] = half->uvs[half->indices[i + k]];
            }
            // Planar: UV distances are the scaled distances in the plane.
            EXPECT_NEAR(glm::length(uv[1] - uv[0]), 2.0f * glm::length(p[1] - p[0]), 1e-4f);
            // Not mirrored: a triangle wound counter-clockwise seen from outside is also
            // counter-clockwise in UV space.
            glm::vec2 e1 = uv[1] - uv[0], e2 = uv[2] - uv[0];
            // The cross product is positive for counter-clockwise order. The two caps face
            // opposite ways, so one UV frame shared by both would mirror one of them and fail
            // here.
            EXPECT_GT(e1.x * e2.y - e1.y * e2.x, 0.0f);
            // The cap does not take over the box's vertex colours; its vertices are plain white.
            EXPECT_EQ(half->colors[half->indices[i]], glm::vec4(1.0f));
        }
    }
}

TEST(MeshSlicer, GivenCapMaterialJoinsAnExistingSubMeshOfThatSlot) {
    MeshData box = MakeBox(glm::vec3(2.0f), 2);
    // Slot 7 belongs to the first sub-mesh, so the cap's triangles have to go into the middle of
    // the index list, ahead of those of slot 2.
    box.subMeshes = {{0, 36, 7}, {36, static_cast<uint32_t>(box.indices.size() - 36), 2}};
    engine::SliceOptions options;
    options.capMaterialIndex = 7;
    engine::MeshSlicer slicer;
    MeshData negative, positive;
    const Plane plane{{0, 0, 1}, 0.3f};
    SliceResult result = slicer.Slice(box, plane, negative, positive, options);
    ASSERT_EQ(result.status, SliceStatus::Cut);
    ExpectSolidHalves(box, plane, result, negative, positive, "cap in sub-mesh 0");
    for (const MeshData* half : {&negative, &positive}) {
        // Two sub-meshes and not three: the cap was merged. The checks below make sure that the
        // second range was moved along, starting where the enlarged first one ends and reaching
        // the end of the list.
        ASSERT_EQ(half->subMeshes.size(), 2u);
        EXPECT_EQ(half->subMeshes[0].materialIndex, 7u);
        EXPECT_EQ(half->subMeshes[1].materialIndex, 2u);
        EXPECT_EQ(half->subMeshes[0].firstIndex, 0u);
        EXPECT_EQ(half->subMeshes[1].firstIndex, half->subMeshes[0].indexCount);
        EXPECT_EQ(half->subMeshes[1].firstIndex + half->subMeshes[1].indexCount,
                  half->indices.size());
    }
}

TEST(MeshSlicer, WeldedAndUnweldedInputCutAlike) {
    const MeshData sphere = MakeIcosphere(1.0f, 2);
    MeshData soup = Unwelded(sphere);
    MeshData rewelded = soup;
    engine::MeshWelder welder;
    // The soup repeats vertices that the sphere shares, so welding must remove exactly the surplus
    // and no more.
    EXPECT_EQ(welder.Weld(rewelded).removedVertices, soup.VertexCount() - sphere.VertexCount());
    EXPECT_EQ(rewelded.VertexCount(), sphere.VertexCount());
    // The welder may number vertices differently, so the meshes are compared corner by corner
    // through their indices. This also shows that the order and winding of the triangles survived.
    for (size_t i = 0; i < sphere.indices.size(); ++i) {
        ASSERT_EQ(rewelded.positions[rewelded.indices[i]], sphere.positions[sphere.indices[i]]);
    }

    const Plane plane = Plane::FromNormalAndPoint({0.1f, 0.9f, 0.3f}, {0, 0.2f, 0});
    engine::MeshSlicer slicer;
    MeshData welded[2], unwelded[2];
    SliceResult a = slicer.Slice(sphere, plane, welded[0], welded[1]);
    SliceResult b = slicer.Slice(soup, plane, unwelded[0], unwelded[1]);
    ExpectSolidHalves(soup, plane, b, unwelded[0], unwelded[1], "soup");
    for (int half = 0; half < 2; ++half) {
        // Triangle counts and volumes can be compared straight away, but vertex counts cannot: the
        // soup's halves still repeat vertices until they are welded below.
        EXPECT_EQ(welded[half].TriangleCount(), unwelded[half].TriangleCount());
        EXPECT_NEAR(SignedVolume(welded[half]), SignedVolume(unwelded[half]), 1e-9);
        welder.Weld(unwelded[half]);
        EXPECT_EQ(unwelded[half].VertexCount(), welded[half].VertexCount())
            << "the soup's halves weld to the welded mesh's halves";
    }
    EXPECT_EQ(a.negativeCapTriangles, b.negativeCapTriangles);
}

TEST(MeshSlicer, MeshesWithoutNormalsOrUvsShareCapVertices) {
    MeshData box = MakeBox(glm::vec3(2.0f), 2);
    // The attributes must go before the weld. With normals in place, the corners of neighbouring
    // faces differ and would stay apart.
    box.normals.clear();
    box.uvs.clear();
    box.colors.clear();
    engine::MeshWelder().Weld(box);
    // With two steps along each side, the box has the points of a 3 by 3 by 3 grid except the one
    // in the middle: 27 - 1 = 26.
    EXPECT_EQ(box.VertexCount(), 26u);
    engine::MeshSlicer slicer;
    MeshData negative, positive;
    const Plane plane{{0, 0, 1}, 0.25f};
    SliceResult result = slicer.Slice(box, plane, negative, positive);
    ExpectSolidHalves(box, plane, result, negative, positive, "positions only");
    EXPECT_TRUE(negative.normals.empty() && negative.uvs.empty() && negative.colors.empty());
    // With positions as the only attribute, a cap vertex is the same as the side vertex at that
    // spot, so the two have to be shared.
    EXPECT_EQ(DuplicateVertices(negative), 0u);
}

// A piece cut again by the plane of its own cap comes back unchanged, and a piece shaved again and
// again keeps a steady size: cut vertices are shared and the cap reuses its material slot.
TEST(MeshSlicer, RecutPiecesDoNotGrow) {
    const MeshData cylinder = MakeCylinder(1.0f, 20.0f, 48, 1);
    engine::MeshSlicer slicer;
    MeshData piece, rest, again, nothing;
    const Plane first = Plane::FromNormalAndPoint({0.1f, 0.05f, 1.0f}, {0, 0, 9.5f});
    SliceResult cut = slicer.Slice(cylinder, first, piece, rest);
    ASSERT_EQ(cut.status, SliceStatus::Cut);

    // Every later cut names the slot of the first cap. Otherwise each one could open a new slot
    // and the sub-meshes would pile up.
    engine::SliceOptions options;
    options.capMaterialIndex = cut.capMaterialIndex;
    SliceResult same = slicer.Slice(piece, first, again, nothing, options);
    // The piece's cap lies in the plane and all the rest lies below it, so this counts as touching
    // and the piece is passed through whole.
    EXPECT_EQ(same.status, SliceStatus::AllNegative);
    EXPECT_EQ(again.VertexCount(), piece.VertexCount());
    EXPECT_EQ(again.TriangleCount(), piece.TriangleCount());
    EXPECT_EQ(again.subMeshes.size(), piece.subMeshes.size());

    const size_t firstVertices = piece.VertexCount();
    // The planes tilt by at most 0.1 and lie 0.22 apart, so each cut takes off the whole cap of
    // the cut before.
    for (int k = 1; k <= 80; ++k) {
        // At radius 1 a tilt of 0.1 shifts the plane's height by at most 0.1, so neighbouring
        // planes stay at least 0.22 - 0.2 = 0.02 apart inside the cylinder. The last one crosses
        // the axis at 9.5 - 17.6 = -8.1.
        const Plane shave = Plane::FromNormalAndPoint(
            {0.1f * std::cos(0.7f * k), 0.1f * std::sin(0.7f * k), 1.0f}, {0, 0, 9.5f - 0.22f * k});
        SliceResult result = slicer.Slice(piece, shave, again, rest, options);
        ASSERT_EQ(result.status, SliceStatus::Cut) << "shave " << k;
        ExpectSolidHalves(piece, shave, result, again, rest, "shave " + std::to_string(k));
        // The new piece becomes the next input, and the old one's storage takes the next output.
        // Input and output stay separate objects this way.
        std::swap(piece, again);
        // The bound is taken from the first piece and not the previous one, so even one extra
        // vertex per cut would exceed it within a few rounds.
        EXPECT_LE(piece.VertexCount(), firstVertices + 4) << "shave " << k;
        EXPECT_EQ(piece.subMeshes.size(), 2u) << "shave " << k;
    }
}

TEST(MeshSlicer, RejectsBadInputWithAMessageAndEmptyHalves) {
    const MeshData box = MakeBox(glm::vec3(1.0f));
    // One way to spoil a good input, and a part of the message it must lead to.
    struct BadCase {
        std::string name;
        std::function<void(MeshData&, Plane&, engine::SliceOptions&)> spoil;
        std::string message;
    };
    // The numbers follow from the box, which has 24 vertices and 36 indices. Removing or adding
    // one entry gives 23 or 25. Index 7 is 2 * 3 + 1, hence corner 1 of triangle 2. The second
    // sub-mesh would end at 30 + 9 = 39, past the 36 indices.
    const std::vector<BadCase> cases = {
        {"index out of range", [](MeshData& m, Plane&, auto&) { m.indices[7] = 999; },
         "index 7 (corner 1 of triangle 2) is 999"},
        {"short normals", [](MeshData& m, Plane&, auto&) { m.normals.pop_back(); },
         "normals has 23 entries"},
        {"long colours", [](MeshData& m, Plane&, auto&) { m.colors.push_back({}); },
         "colors has 25 entries"},
        {"non-finite position", [](MeshData& m, Plane&, auto&) { m.positions[3].y = NAN; },
         "vertex 3 has a non-finite position"},
        {"partial triangle", [](MeshData& m, Plane&, auto&) { m.indices.pop_back(); },
         "not a whole number"},
        {"sub-mesh past the end",
         [](MeshData& m, Plane&, auto&) {
             m.subMeshes = {{0, 30, 0}, {30, 9, 1}};
         },
         "sub-mesh 1 (first index 30, 9 indices)"},
        {"zero plane normal", [](MeshData&, Plane& p, auto&) { p.normal = glm::vec3(0.0f); },
         "non-zero normal"},
        {"infinite plane", [](MeshData&, Plane& p, auto&) { p.distance = INFINITY; },
         "finite distance"},
        {"bad tolerance",
         [](MeshData&, Plane&, engine::SliceOptions& o) { o.relativePlaneTolerance = NAN; },
         "relativePlaneTolerance is nan"},
    };
    engine::MeshSlicer slicer;
    for (const BadCase& c : cases) {
        // The halves start out as full boxes, so finding them empty afterwards proves that a
        // rejected cut clears them and does not just leave them untouched.
        MeshData mesh = box, negative = box, positive = box;
        Plane plane{{0, 0, 1}, 0.1f};
        engine::SliceOptions options;
        c.spoil(mesh, plane, options);
        SliceResult result = slicer.Slice(mesh, plane, negative, positive, options);
        EXPECT_EQ(result.status, SliceStatus::InvalidInput) << c.name;
        EXPECT_NE(result.error.find(c.message), std::string::npos)
            << c.name << ": " << result.error;
        EXPECT_TRUE(negative.Empty() && negative.positions.empty()) << c.name;
        EXPECT_TRUE(positive.Empty() && positive.positions.empty()) << c.name;
    }
    MeshData negative, positive;
    // A mesh with nothing in it is reported with a status of its own and not as invalid.
    EXPECT_EQ(slicer.Slice(MeshData{}, Plane{}, negative, positive).status,
              SliceStatus::EmptyInput);

    // The welder leaves a faulty mesh as it was.
    for (auto [spoil, message] : {std::pair<void (*)(MeshData&), std::string>{
                                      [](MeshData& m) { m.indices[5] = 24; }, "index 5 is 24"},
                                  {[](MeshData& m) { m.uvs.pop_back(); }, "uvs has 23 entries"}}) {
        MeshData faulty = box;
        spoil(faulty);
        // The copy is taken after the damage, so the comparison shows that the welder changed
        // nothing. Index 24 is the first one out of range, since the vertices run from 0 to 23.
        const MeshData before = faulty;
        engine::WeldResult weld = engine::MeshWelder().Weld(faulty);
        EXPECT_NE(weld.error.find(message), std::string::npos) << weld.error;
        EXPECT_EQ(faulty.indices, before.indices);
        EXPECT_EQ(faulty.positions.size(), before.positions.size());
    }
}

// Not closed 2-manifolds: the cut still completes, closes what can be closed and says the cap is
// incomplete.
TEST(MeshSlicer, OverlappingPartsAreCappedPartByPart) {
    // The second box is shifted by 1 along x and y, so the two squares in the plane overlap in a 1
    // by 1 corner.
    const MeshData parts = Combined(MakeBox(glm::vec3(2.0f)),
                                    Translated(MakeBox(glm::vec3(2.0f)), {1.0f, 1.0f, 0.0f}));
    engine::MeshSlicer slicer;
    MeshData negative, positive;
    SliceResult result = slicer.Slice(parts, Plane{{0, 0, 1}, 0.0f}, negative, positive);
    ASSERT_EQ(result.status, SliceStatus::Cut);
    EXPECT_FALSE(result.capComplete);
    std::optional<size_t> cap = CapSubMesh(negative, result);
    ASSERT_TRUE(cap.has_value());
    // Two squares of area 4 make 8 when each is filled separately. Filling their joint outline
    // would give 4 + 4 - 1 = 7.
    EXPECT_NEAR(SubMeshArea(negative, *cap), 8.0, 1e-5) << "each square filled on its own";
}

}  // namespace
