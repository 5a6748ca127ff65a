// Preparing props for cutting (GenerateSlicable) and the cut event (SliceEvent).

#include <gtest/gtest.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Invoke.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/ForceReapplier.h"
#include "engine/slice/MassFixer.h"
#include "engine/slice/ObjectSlicer.h"
#include "engine/slice/SecondJointRemover.h"
#include "engine/slice/SliceableCollider.h"
#include "props/GenerateSlicable.h"
#include "props/SliceEvent.h"
#include "tests/props/PropsWorld.h"

// Counts the calls of its bindable operation, for events wired in scene files.
class CallCounter : public engine::Behaviour {
public:
    // Static, so a test can read the count without finding the instance that the scene loader
    // made. It outlives a test, so a test must reset it first.
    static inline int calls = 0;
    void Hit() { ++calls; }
};

// Registration supplies the names that scene text uses: the component type "CallCounter" and the
// operation "Hit".
BL_REGISTER_COMPONENT(CallCounter, t) {
    t.Base<engine::Behaviour>();
    t.Operation("Hit", &CallCounter::Hit);
}

namespace {

using PropSetupTest = PropsWorld;

// Keeps the order of the components and skips the transform, which is told apart by address.
std::vector<std::string> TypeNames(const engine::SceneObject& o) {
    std::vector<std::string> names;
    for (const auto& c : o.Components())
        if (c.get() != &o.GetTransform()) names.push_back(c->TypeName());
    return names;
}

engine::Material Red() {
    engine::Material m;
    m.color = engine::Color(0.9f, 0.1f, 0.1f);
    return m;
}

TEST_F(PropSetupTest, GenGivesABareMeshEverythingACuttablePropNeedsAndRemovesItself) {
    engine::SceneObject& tree = tw.Create("Tree");
    tree.AddComponent<engine::MeshRenderer>()->SetMesh("box");
    tree.AddComponent<engine::SliceableCollider>();
    tree.AddComponent<GenerateSlicable>()->mat = Red();
    tw.Step();

    // Called by its registered name, so this also covers the binding of Gen; the next test calls
    // the method directly.
    ASSERT_EQ(engine::InvokeOperation(*tree.GetComponent<GenerateSlicable>(), "Gen", {}), "");
    // Both the sliceable collider and GenerateSlicable are gone at once, with no frame in between.
    EXPECT_EQ(TypeNames(tree),
              (std::vector<std::string>{"MeshRenderer", "RigidBody", "MassFixer", "ForceReapplier",
                                        "SecondJointRemover", "ObjectSlicer", "BoxCollider"}));
    EXPECT_EQ(tree.GetComponent<engine::ObjectSlicer>()->defaultCutMaterial.color, Red().color);
    // The primitive box spans -0.5..0.5: the new box collider takes those bounds.
    EXPECT_EQ(tree.GetComponent<engine::BoxCollider>()->Size(), glm::vec3(1.0f));
}

TEST_F(PropSetupTest, GenAddsNothingToAPreparedProp) {
    engine::SceneObject& crate = tw.Create("Crate");
    crate.AddComponent<engine::MeshRenderer>()->SetMesh("box");
    // Size 3 and mass 7 are deliberate marks: fitting the collider to the mesh again would give
    // size 1, and a replaced body would lose its mass.
    crate.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(3.0f));
    // The parts are added in a different order from the one Gen uses, so an unchanged list shows
    // that none was removed and added again.
    crate.AddComponent<engine::ObjectSlicer>();
    crate.AddComponent<engine::SecondJointRemover>();
    crate.AddComponent<engine::ForceReapplier>();
    crate.AddComponent<engine::MassFixer>();
    crate.AddComponent<engine::RigidBody>()->SetMass(7.0f);
    crate.AddComponent<engine::SliceableCollider>();
    crate.AddComponent<GenerateSlicable>()->mat = Red();
    tw.Step();
    std::vector<std::string> before = TypeNames(crate);
    // Dropping the last two names works only because those two components were added last.
    before.erase(before.end() - 2, before.end());  // the sliceable collider and the set-up aid

    crate.GetComponent<GenerateSlicable>()->Gen();
    EXPECT_EQ(TypeNames(crate), before);
    // A slicer that was already there still takes over the material, so Gen updates it without
    // adding another.
    EXPECT_EQ(crate.GetComponent<engine::ObjectSlicer>()->defaultCutMaterial.color, Red().color);
    EXPECT_EQ(crate.GetComponent<engine::BoxCollider>()->Size(), glm::vec3(3.0f));
    EXPECT_EQ(crate.GetComponent<engine::RigidBody>()->Mass(), 7.0f);
}

TEST_F(PropSetupTest, SliceEventRaisesOncePerCompletedCutOfItsObjectAndOfItsHalves) {
    // The counter is shared by the whole process, so it starts from zero here.
    CallCounter::calls = 0;
    tw.LoadSceneText(R"({"objects": [
        {"id": 1, "name": "Counter", "components": [{"type": "CallCounter"}]},
        {"id": 2, "name": "Fence", "components": [
            {"type": "MeshRenderer", "mesh": "box"},
            {"type": "BoxCollider"},
            {"type": "ObjectSlicer"},
            {"type": "SliceEvent", "OnSlice": [{"object": 1, "component": "CallCounter",
                                                "operation": "Hit"}]}]}]})");
    tw.Step();
    // The fence has the only slicer in the scene; at(0) throws if loading failed to produce it.
    auto* fence = W().FindAll<engine::ObjectSlicer>().at(0);
    engine::ObjectSliceResult first =
        fence->Slice(engine::Plane::FromNormalAndPoint({1, 0, 0}, glm::vec3(0.0f)));
    ASSERT_TRUE(first.WasCut());
    // One call for the whole cut, not one for each half.
    EXPECT_EQ(CallCounter::calls, 1);
    // A plane that misses is no cut.
    first.positive.Get()->GetComponent<engine::ObjectSlicer>()->Slice(
        engine::Plane::FromNormalAndPoint({1, 0, 0}, glm::vec3(5.0f)));
    // The positive half spans x 0..0.5, so the plane at x = 5 misses it and the count stays at 1.
    EXPECT_EQ(CallCounter::calls, 1);
    // The missed cut left this half in place, so it can be cut again, now across y = 0. The count
    // of 2 shows that the half carries its own SliceEvent, still bound to the counter object.
    first.positive.Get()->GetComponent<engine::ObjectSlicer>()->Slice(
        engine::Plane::FromNormalAndPoint({0, 1, 0}, glm::vec3(0.0f)));
    EXPECT_EQ(CallCounter::calls, 2);
}

}  // namespace
