// Cut pieces of the prop templates: what a cut makes of a model's mesh, how the pieces fade and
// go, and how many stay alive however much is cut.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/AsyncSliceable.h"
#include "engine/slice/Plane.h"
#include "engine/slice/SliceSystem.h"
#include "tests/props/PropsWorld.h"

namespace {

constexpr int kHalvesDelay = engine::SliceSystem::kCompletionDelayFrames;
// The cut face's white flash of the prop templates (0.18 s), in frames of 1/60 s.
constexpr int kFlashFrames = 12;

class CutPiecesTest : public PropsWorld {
protected:
    CutPiecesTest() { Box("Floor", {0, -0.5f, 0}, glm::vec3(200, 1, 200), false, true); }

    engine::SceneObject& Prop(const std::string& templateName, glm::vec3 position) {
        engine::Scene* scene =
            tw.LoadSceneText(R"({"objects": [{"template": ")" + templateName + R"("}]})");
        engine::SceneObject& prop = *scene->RootObjects().back();
        prop.GetTransform().SetPosition(position);
        return prop;
    }
    // Asks for a cut of `object` through its centre of mass along `normal`; the halves come
    // next frame.
    static void Cut(engine::SceneObject& object, glm::vec3 normal, int id) {
        const glm::vec3 middle = object.GetComponent<engine::RigidBody>()->WorldCenterOfMass();
        object.GetComponent<engine::AsyncSliceable>()->SliceAsync(
            engine::Plane::FromNormalAndPoint(normal, middle), id);
    }
    // The live objects with that name, oldest first.
    std::vector<engine::SceneObject*> Named(const std::string& name) {
        std::vector<engine::SceneObject*> found;
        W().ForEachObject(
            [&](engine::SceneObject& o) {
                if (o.Name() == name && o.ActiveInHierarchy()) found.push_back(&o);
            },
            false);
        std::sort(found.begin(), found.end(),
                  [](auto* a, auto* b) { return a->InstanceId() < b->InstanceId(); });
        return found;
    }
    int LiveBodies() { return static_cast<int>(W().FindAll<engine::RigidBody>().size()); }
};

TEST_F(CutPiecesTest, ModelPropsCutIntoHalvesThatKeepTheirMaterialsAndMoveApart) {
    struct Case {
        const char* name;
        size_t modelMaterials;
    };
    const Case cases[] = {{"prop_crate", 2},
                          {"prop_barrel", 2},
                          {"prop_fence", 2},
                          {"prop_pillar", 2},
                          {"prop_tree_small", 2}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& prop = Prop(c.name, {x, 0, 0});
        const std::string name = prop.Name();  // the prop goes with the cut
        x += 5;
        const engine::Color cutColor =
            prop.GetComponent<engine::AsyncSliceable>()->cutMaterial.color;
        const engine::Material first = prop.GetComponent<engine::MeshRenderer>()->MaterialFor(0);
        tw.Step();
        Cut(prop, {1, 0, 0}, 1);
        tw.Step(kHalvesDelay);

        auto slices = Events("slice");
        ASSERT_FALSE(slices.empty());
        const engine::Value& slice = slices.back();
        ASSERT_EQ(slice.Find("object")->AsString(), name);
        std::vector<engine::SceneObject*> halves = Named(name);
        ASSERT_EQ(halves.size(), 2u);
        // The separation pushes the pieces apart along the cut's normal.
        const float apart = halves[0]->GetComponent<engine::RigidBody>()->Velocity().x -
                            halves[1]->GetComponent<engine::RigidBody>()->Velocity().x;
        EXPECT_GT(std::abs(apart), 1.0f);
        for (engine::SceneObject* half : halves) {
            const auto& materials = half->GetComponent<engine::MeshRenderer>()->materials;
            ASSERT_EQ(materials.size(), c.modelMaterials + 1);
            EXPECT_EQ(materials.front(), first);
            EXPECT_GT(materials.back().color.b, cutColor.b) << "the fresh cut face flashes white";
            EXPECT_FALSE(materials.back().lit);
        }
        tw.Step(kFlashFrames);
        for (engine::SceneObject* half : halves) {
            const auto& materials = half->GetComponent<engine::MeshRenderer>()->materials;
            EXPECT_EQ(materials.back().color, cutColor) << "and fades back to its material";
            EXPECT_TRUE(materials.back().lit);
        }
    }
}

TEST_F(CutPiecesTest, PiecesFadeOutAndGoAfterTheirLifetime) {
    engine::SceneObject& crate = Prop("prop_crate", {0, 0, 0});
    tw.Step();
    Cut(crate, {1, 0, 0}, 1);
    tw.Step(kHalvesDelay);
    std::vector<engine::Ref<engine::SceneObject>> pieces;
    for (engine::SceneObject* o : Named("Crate")) pieces.emplace_back(o);
    ASSERT_EQ(pieces.size(), 2u);

    tw.Step(150);  // 2.5 s: lifetime 3 s, of which the last 0.75 s fade: a third gone
    for (auto& piece : pieces) {
        ASSERT_NE(piece.Get(), nullptr);
        const auto& materials = piece.Get()->GetComponent<engine::MeshRenderer>()->materials;
        for (const engine::Material& m : materials) {
            EXPECT_TRUE(m.transparent);
            EXPECT_NEAR(m.color.a, 2.0f / 3.0f, 0.05f);
        }
    }
    tw.Step(35);
    for (auto& piece : pieces) EXPECT_EQ(piece.Get(), nullptr);
}

// 100 crates, one every quarter second, each cut in two and one half cut again: 200 cuts.
TEST_F(CutPiecesTest, TwoHundredCutsKeepABoundedNumberOfLiveBodies) {
    int most = 0;
    int id = 0;
    for (int crate = 0; crate < 100; ++crate) {
        engine::SceneObject& prop =
            Prop("prop_crate", {(crate % 10) * 3.0f, 0, (crate / 10) * 3.0f});
        tw.Step();
        Cut(prop, {1, 0, 0}, ++id);
        tw.Step(kHalvesDelay);
        Cut(*Named("Crate").back(), {0, 1, 0}, ++id);  // the newest half
        tw.Step(14 - kHalvesDelay);
        most = std::max(most, LiveBodies());
    }
    // A piece lives 3 s, a crate makes three in that time, and crates come four a second.
    EXPECT_LE(most, 3 * 4 * 3 + 8);
    tw.Step(200);
    EXPECT_EQ(LiveBodies(), 0);
    EXPECT_EQ(Events("slice").size(), 200u);
}

}  // namespace
