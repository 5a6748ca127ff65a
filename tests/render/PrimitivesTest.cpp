// Generated meshes: closed where they should be, wound outwards, normals unit length, and the
// mesh renderer's scene-file fields checked.

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "tests/support/TestWorld.h"

namespace {

// Winding is checked triangle by triangle for all seven shapes. Box, sphere and cylinder are also
// held to a known volume, which would show a missing or inverted part.
TEST(PrimitivesTest, EveryPrimitiveIsWoundOutwardsWithUnitNormals) {
    for (const char* name : {"box", "sphere", "capsule", "cylinder", "cone", "plane", "quad"}) {
        SCOPED_TRACE(name);
        auto mesh = engine::Primitives::ByName(name);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
        ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
        for (const glm::vec3& n : mesh->normals) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
        double signedVolume = 0;
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            const glm::vec3 a = mesh->positions[mesh->indices[t]];
            const glm::vec3 b = mesh->positions[mesh->indices[t + 1]];
            const glm::vec3 c = mesh->positions[mesh->indices[t + 2]];
            // For corners listed counter-clockwise as seen from outside, this cross product points
            // outwards. Its length is twice the triangle's area.
            const glm::vec3 faceNormal = glm::cross(b - a, c - a);
            const glm::vec3 vertexNormals = mesh->normals[mesh->indices[t]] +
                                            mesh->normals[mesh->indices[t + 1]] +
                                            mesh->normals[mesh->indices[t + 2]];
            // A triangle without area has no direction to compare, so it is skipped. For the
            // others the face must not point against the sum of its corner normals.
            if (glm::length(faceNormal) > 1e-8f) EXPECT_GE(glm::dot(faceNormal, vertexNormals), 0);
            // Each triangle forms a tetrahedron with the origin, whose signed volume is a · (b ×
            // c) / 6. Over a closed mesh wound outwards these add up to the enclosed volume; wound
            // inwards, the sum would be negative.
            signedVolume += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
        // A std::string makes the comparisons below compare text; on the plain char pointers, ==
        // would compare addresses.
        const std::string n = name;
        if (n == "box") EXPECT_NEAR(signedVolume, 1.0, 1e-4);
        // The expected value is about 0.524. The tolerance is wide because flat facets only
        // approximate the curved surface.
        if (n == "sphere") EXPECT_NEAR(signedVolume, 4.18879 / 8, 0.02);  // (4/3)pi r^3, r = 0.5
        // Radius 0.5 and height 2 give pi * 0.25 * 2, about 1.571.
        if (n == "cylinder") EXPECT_NEAR(signedVolume, 3.14159 * 0.25 * 2, 0.03);
    }
    EXPECT_EQ(engine::Primitives::ByName("teapot"), nullptr);
}

TEST(PrimitivesTest, AnUnknownMeshNameInASceneFileIsAnErrorWithItsPath) {
    testing_support::TestWorld tw;
    const std::string error = tw.LoadSceneTextError(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]}]})");
    // The path leads to the first component of the first object, counted from 0.
    EXPECT_NE(error.find("/objects/0/components/0"), std::string::npos) << error;
    // The message also lists the accepted names, so the author of a scene can pick a valid one.
    EXPECT_NE(error.find("box, sphere"), std::string::npos) << error;
    const std::string badMaterial = tw.LoadSceneTextError(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "box",
            "materials": [{"color": "#FF0000", "shiny": true}]}]}]})");
    // An unknown material key is an error that names the key, not something silently ignored.
    EXPECT_NE(badMaterial.find("shiny"), std::string::npos) << badMaterial;
}

TEST(PrimitivesTest, SubMeshSlotsPickMaterialsAndFallBackToTheLast) {
    testing_support::TestWorld tw;
    auto* r = tw.Create("A").AddComponent<engine::MeshRenderer>();
    EXPECT_TRUE(r->MaterialFor(0).lit) << "no material: white and lit";
    EXPECT_EQ(r->MaterialFor(0).color, engine::Color::White());
    r->materials = {engine::Material{{1, 0, 0, 1}}, engine::Material{{0, 0, 1, 1}}};
    EXPECT_EQ(r->MaterialFor(1).color, engine::Color(0, 0, 1, 1));
    // Slot 7 is past the end of the two materials, so it gets the last one, blue.
    EXPECT_EQ(r->MaterialFor(7).color, engine::Color(0, 0, 1, 1));
    r->SetMesh(engine::Primitives::Box());
    // A mesh handed over directly has no name, so the name field must be left empty.
    EXPECT_TRUE(r->mesh.name.empty());
    r->SetMesh("sphere");
    // ByName returns the same mesh object when asked again, so comparing the two is enough.
    EXPECT_EQ(r->Mesh(), engine::Primitives::ByName("sphere"));
}

}  // namespace
