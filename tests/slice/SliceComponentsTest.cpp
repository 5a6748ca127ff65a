// The sliceable components on a live world: what a cut makes, the object-sliced callback, the
// helper components and the scene-file set-up.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/content/Invoke.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/render/Primitives.h"
#include "engine/slice/ForceReapplier.h"
#include "engine/slice/HullPoints.h"
#include "engine/slice/MassFixer.h"
#include "engine/slice/MeshMeasures.h"
#include "engine/slice/ObjectSlicer.h"
#include "engine/slice/SecondJointRemover.h"
#include "engine/slice/SliceSystem.h"
#include "engine/slice/Sliceable.h"
#include "engine/slice/SliceableCollider.h"
#include "tests/slice/SliceWorldFixture.h"

namespace {

using engine::ObjectSliceResult;
using engine::ObjectSliceStatus;
using engine::Plane;
using engine::SceneObject;

// Gives null for an object without a MeshRenderer. The callers below dereference the result at
// once, so pass only objects that draw a mesh.
std::shared_ptr<const engine::MeshData> DrawnMesh(const SceneObject& object) {
    const auto* renderer = object.GetComponent<engine::MeshRenderer>();
    return renderer ? renderer->Mesh() : nullptr;
}

// The largest signed distance to `plane` of the object's drawn vertices, in world space, with
// the sign flipped for the positive half (so both should be at most ~0).
float FarthestOnWrongSide(const SceneObject& half, const Plane& plane, bool positiveHalf) {
    // Starting at minus infinity lets a half that lies wholly on its own side return a negative
    // distance. A vertex 0.3 above the plane counts as 0.3 for the negative half and as -0.3 for
    // the positive one. A mesh without vertices would pass as well.
    float worst = -INFINITY;
    for (const glm::vec3& p : DrawnMesh(half)->positions) {
        // The plane is in world space and the vertices are in the object's own, so this also
        // catches a half whose mesh is right but whose transform was not carried over.
        const float d = plane.SignedDistance(half.GetTransform().TransformPoint(p));
        worst = std::max(worst, positiveHalf ? -d : d);
    }
    return worst;
}

// Hull points are at most kHullPointLimit of the mesh's own vertices.
::testing::AssertionResult ChosenFrom(const std::vector<glm::vec3>& points,
                                      const engine::MeshData& mesh) {
    // An empty set has to fail here, because the search below would find nothing wrong with it.
    if (points.empty() || points.size() > engine::kHullPointLimit)
        return ::testing::AssertionFailure() << points.size() << " hull points";
    // The comparison is exact on purpose: a hull point has to be a copy of a vertex, so one that
    // was recomputed and is off by a rounding step fails.
    for (const glm::vec3& p : points)
        if (std::find(mesh.positions.begin(), mesh.positions.end(), p) == mesh.positions.end())
            return ::testing::AssertionFailure() << "a hull point that is no vertex";
    return ::testing::AssertionSuccess();
}

// Adds nothing to SliceWorldTest but the suite name the tests below are reported under.
class SliceComponentsTest : public SliceWorldTest {};

// A blade as the game has one: a kinematic box that cuts what it touches along its own plane.
class CutOnTouch : public engine::Behaviour {
public:
    // Holds one entry for each contact with a sliceable, in order, including attempts that missed
    // or were refused. A test must look at the status before it uses the halves.
    std::vector<ObjectSliceResult> cuts;
    void OnCollisionEnter(const engine::Collision& collision) override {
        // The search goes up through the parents, so a collider on a child still finds its
        // sliceable. Things like the ground have none and are passed over.
        auto* sliceable = collision.OtherObject().GetComponentInParent<engine::ISliceable>();
        if (!sliceable) return;
        cuts.push_back(sliceable->Slice(
            Plane::FromNormalAndPoint(GetTransform().Up(), GetTransform().Position())));
    }
};

// The checks come in two stages: what must hold as soon as Slice returns, and what must hold once
// a step has ended the frame. Moving the step earlier would hide a late removal of the original.
TEST_F(SliceComponentsTest, ACutReplacesTheObjectWithTwoHalvesThatCarryItsComponents) {
    SceneObject& holder = tw.Create("Shelf");
    holder.GetTransform().SetPosition({0, 3, 0});
    SceneObject& crate = Crate<engine::Sliceable>("Crate", {2, 4, 0}, {1, 2, 1}, 3.0f);
    // The crate has to stay at (2, 4, 0) in the world when it gets its parent; the position check
    // on the halves relies on it. Were (2, 4, 0) read as local, the crate would sit at height 7,
    // above the plane.
    crate.GetTransform().SetParent(&holder.GetTransform());
    crate.GetTransform().SetEulerAngles({0, 30, 0});
    // Both halves must carry this trigger over unchanged. It is told apart from the new hull by
    // its flag and by coming first in the component order.
    auto* trigger = crate.AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    crate.AddComponent<SliceRecorder>()->label = "recorder";
    auto* sliceable = crate.GetComponent<engine::Sliceable>();
    sliceable->cutMaterial.color = engine::Color(1, 0, 0);
    crate.GetComponent<engine::RigidBody>()->SetVelocity({1, 2, 3});
    crate.GetComponent<engine::RigidBody>()->SetAngularVelocity({0, 1, 0});
    // The plain reference to the crate may not be used after the step destroys it. This handle can
    // still be tested then, and turns false.
    const engine::Ref<SceneObject> original(&crate);
    // The crate is 2 high around y = 4, so it spans 3 to 5 and a tilted plane through 4.2 gives
    // two unequal halves. A mix-up between them would show.
    const Plane plane = Plane::FromNormalAndPoint({0.3f, 1, 0.2f}, {2, 4.2f, 0});

    const ObjectSliceResult result = sliceable->Slice(plane);

    ASSERT_EQ(result.status, ObjectSliceStatus::Cut) << result.error;
    ASSERT_TRUE(result.negative && result.positive);
    EXPECT_FALSE(crate.ActiveSelf()) << "the original leaves the world at once";
    EXPECT_TRUE(crate.IsDestroyRequested());
    const auto slices = Events("slice");
    ASSERT_EQ(slices.size(), 1u);
    const auto originalMesh = engine::Primitives::ByName("box");
    for (const engine::Ref<SceneObject>& ref : {result.negative, result.positive}) {
        SceneObject& half = *ref;
        const bool positive = ref == result.positive;
        SCOPED_TRACE(positive ? "positive half" : "negative half");
        EXPECT_EQ(half.Name(), "Crate");
        EXPECT_EQ(half.GetTransform().Parent(), &holder.GetTransform());
        EXPECT_EQ(half.GetScene(), holder.GetScene());
        // A half keeps the original's origin instead of moving to its own centre; the offset stays
        // in its vertices.
        EXPECT_LT(glm::length(half.GetTransform().Position() - glm::vec3(2, 4, 0)), 1e-5f);
        EXPECT_LT(FarthestOnWrongSide(half, plane, positive), 1e-5f);
        EXPECT_TRUE(engine::IsClosedSurface(*DrawnMesh(half)));
        // The event reports the triangle count of each half, not an object id.
        EXPECT_EQ(slices[0].Find(positive ? "positive" : "negative")->AsInt(),
                  static_cast<int64_t>(DrawnMesh(half)->TriangleCount()));

        const auto* renderer = half.GetComponent<engine::MeshRenderer>();
        ASSERT_EQ(renderer->materials.size(), 2u) << "the box's material, then the cut face's";
        EXPECT_EQ(renderer->materials[0].color, engine::Color(0.6f, 0.4f, 0.2f));
        EXPECT_EQ(renderer->materials[1].color, engine::Color(1, 0, 0));
        // The cut face is the last sub-mesh and points at the slot added behind the box's own
        // material, so slot 0 keeps its meaning.
        EXPECT_EQ(DrawnMesh(half)->subMeshes.back().materialIndex, 1u);

        const std::vector<engine::Collider*> colliders = half.GetComponents<engine::Collider>();
        ASSERT_EQ(colliders.size(), 2u) << "the trigger as copied, and one hull";
        EXPECT_TRUE(colliders[0]->IsTrigger());
        const auto* hull = dynamic_cast<engine::ConvexCollider*>(colliders[1]);
        ASSERT_NE(hull, nullptr);
        // A cut box has so few vertices that the hull takes them all, in mesh order. Larger meshes
        // are held to a limit, which ChosenFrom checks.
        EXPECT_EQ(hull->Points(), DrawnMesh(half)->positions);

        const auto* body = half.GetComponent<engine::RigidBody>();
        EXPECT_FLOAT_EQ(body->Mass(), 3.0f) << "without a MassFixer each half copies the mass";
        // Both halves get the plain velocity although the crate spins. Adding the spin's share at
        // each half's centre is what ForceReapplier does, and this crate has none.
        EXPECT_LT(glm::length(body->Velocity() - glm::vec3(1, 2, 3)), 1e-4f);
        EXPECT_LT(glm::length(body->AngularVelocity() - glm::vec3(0, 1, 0)), 1e-4f);
        EXPECT_NE(half.GetComponent<SliceRecorder>(), nullptr);
        EXPECT_EQ(half.GetComponent<engine::Sliceable>()->CapMaterialSlot(), 1);
    }
    // Volumes are measured in mesh space, where the crate's scale plays no part, so the sum is
    // compared with the unscaled primitive.
    EXPECT_NEAR(engine::MeshVolume(*DrawnMesh(*result.negative)) +
                    engine::MeshVolume(*DrawnMesh(*result.positive)),
                engine::MeshVolume(*originalMesh), 1e-5);

    tw.Step();
    EXPECT_FALSE(original) << "destroyed at the end of the frame";
    EXPECT_TRUE(result.negative && result.positive);
}

// The callback reaches every implementing component of the cut object, in component order,
// with the original, the negative half and the positive half; the halves' own copies of those
// components are not called.
TEST_F(SliceComponentsTest, ObjectSlicedCallbacksGetOriginalNegativePositiveInComponentOrder) {
    // The MassFixer sits between the two recorders, so the order is tested across a component of
    // another type, and the second recorder shows that being disabled does not stop the callback.
    SceneObject& crate = Crate<engine::ObjectSlicer>("Crate", {0, 1, 0});
    crate.AddComponent<SliceRecorder>()->label = "first";
    crate.AddComponent<engine::MassFixer>();
    auto* disabled = crate.AddComponent<SliceRecorder>();
    disabled->label = "second, disabled";
    disabled->SetEnabled(false);

    const ObjectSliceResult result =
        crate.GetComponent<engine::ObjectSlicer>()->Slice(Plane{{1, 0, 0}, 0.1f});
    ASSERT_TRUE(result.WasCut());
    const std::string ids =
        fmt::format("{} {} {}", crate.InstanceId(), result.negative->InstanceId(),
                    result.positive->InstanceId());
    EXPECT_EQ(SliceRecorder::Log(),
              (std::vector<std::string>{"first: " + ids, "second, disabled: " + ids}));
    EXPECT_LT(FarthestOnWrongSide(*result.negative, Plane{{1, 0, 0}, 0.1f}, false), 1e-5f)
        << "the first half given is the negative one";

    // Cutting a half calls the copies on that half, once.
    SliceRecorder::Log().clear();
    // The log is shared by all recorders, hence the clearing above. The piece stands at height 1,
    // so this plane goes through its middle, and two entries mean that both recorders, the
    // disabled one too, were copied to it.
    const ObjectSliceResult again =
        result.positive->GetComponent<engine::ObjectSlicer>()->Slice(Plane{{0, 1, 0}, 1.0f});
    ASSERT_TRUE(again.WasCut());
    EXPECT_EQ(SliceRecorder::Log().size(), 2u);
}

// Cut from a contact callback, between physics steps of one frame: the original leaves the world
// at once, so the steps after it see only the halves, which come apart under gravity.
TEST_F(SliceComponentsTest, ABladeCutsWhatItTouchesFromItsContactCallback) {
    SceneObject& ground = tw.Create("Ground");
    // With a height of 1 this puts the top of the ground at y = 0, where the crate's underside is.
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    Crate<engine::ObjectSlicer>("Crate", {0, 0.5f, 0});
    SceneObject& blade = tw.Create("Blade");
    // The tilted blade reaches about 0.74 ahead of its centre, to x = -1.26, and the crate's side
    // is at -0.5. At 0.15 a frame they meet on about the sixth frame.
    blade.GetTransform().SetPosition({-2, 0.6f, 0});
    blade.GetTransform().SetEulerAngles({0, 0, 10});
    blade.AddComponent<engine::BoxCollider>()->SetSize({1.5f, 0.05f, 2});
    blade.AddComponent<engine::RigidBody>()->SetKinematic(true);
    auto* cutter = blade.AddComponent<CutOnTouch>();
    tw.SetFrameTime(0.05);  // several physics steps a frame
    // The frame limit makes a blade that touches nothing fail at the count below instead of
    // looping forever.
    for (int frame = 0; frame < 20 && cutter->cuts.empty(); ++frame) {
        blade.GetTransform().Translate({0.15f, 0, 0});
        tw.Step();
    }
    // More than one entry would mean that a later physics step let the blade cut the original
    // again, or one of the fresh halves it is still touching.
    ASSERT_EQ(cutter->cuts.size(), 1u);
    const ObjectSliceResult& cut = cutter->cuts[0];
    ASSERT_TRUE(cut.WasCut());
    blade.GetTransform().SetPosition({-6, 3, 0});  // away, so it cuts no half
    // Thirty frames of 0.05 s give the halves 1.5 s to fall and settle.
    tw.Step(30);
    ASSERT_TRUE(cut.negative && cut.positive);
    for (const engine::Ref<SceneObject>& half : {cut.negative, cut.positive}) {
        const glm::vec3 at = half->GetTransform().Position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_GT(at.y, 0.2f) << "on the ground, not through it";
        // The halves start out touching along the whole cut, so a bad hull could make the solver
        // fling them apart; the limit on speed would show that.
        EXPECT_LT(glm::length(half->GetComponent<engine::RigidBody>()->Velocity()), 20.0f);
    }
    EXPECT_EQ(Events("slice").size(), 1u);
}

// Two outcomes are kept apart: Missed, where the request is valid but the plane leaves everything
// on one side, and Refused, where the plane or the object cannot be used and the error says why.
TEST_F(SliceComponentsTest, RequestsThatCannotCutLeaveTheObjectAsItIs) {
    struct Case {
        std::string name;
        std::function<void(SceneObject&)> spoil;
        Plane plane;
        ObjectSliceStatus status;
        std::string error;
    };
    // A copy is spoiled because the primitive itself is shared and constant. The index 3 returns
    // in the expected error text.
    engine::MeshData broken = *engine::Primitives::ByName("box");
    broken.positions[3].x = NAN;
    const auto brokenMesh = std::make_shared<const engine::MeshData>(broken);
    // This plane would cut an unspoiled crate through the middle, so a refusal in the cases that
    // use it comes from what spoil did.
    const Plane through{{1, 0, 0}, 0.0f};
    // The crate spans -0.5 to 0.5, so the plane at height 0.5 only touches its top face and leaves
    // nothing above. That has to count as a miss, not as a cut with an empty half.
    const std::vector<Case> cases = {
        {"plane above", [](SceneObject&) {}, Plane{{0, 1, 0}, 2.0f}, ObjectSliceStatus::Missed, ""},
        {"plane along a face", [](SceneObject&) {}, Plane{{0, 1, 0}, 0.5f},
         ObjectSliceStatus::Missed, ""},
        {"zero normal", [](SceneObject&) {}, Plane{{0, 0, 0}, 0.0f}, ObjectSliceStatus::Refused,
         "non-zero normal"},
        {"no renderer",
         [](SceneObject& o) { o.RemoveComponentImmediate(o.GetComponent<engine::MeshRenderer>()); },
         through, ObjectSliceStatus::Refused, "no MeshRenderer"},
        {"no mesh", [](SceneObject& o) { o.GetComponent<engine::MeshRenderer>()->SetMesh(""); },
         through, ObjectSliceStatus::Refused, "no mesh"},
        {"flattened",
         [](SceneObject& o) {
             // Zero on a single axis is enough: the box loses its thickness and its transform has
             // no inverse.
             o.GetTransform().SetLocalScale({0, 1, 1});
         },
         through, ObjectSliceStatus::Refused, "flattens"},
        {"non-finite vertex",
         [&](SceneObject& o) { o.GetComponent<engine::MeshRenderer>()->SetMesh(brokenMesh); },
         through, ObjectSliceStatus::Refused, "vertex 3 has a non-finite position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Crates of earlier cases stay in the world at the same spot. No step runs in this loop,
        // so they cannot push each other.
        SceneObject& crate = Crate<engine::Sliceable>(c.name, {0, 0, 0});
        c.spoil(crate);
        // Counted after spoil and before the cut, so that a half created and then abandoned by a
        // failed cut would show.
        const size_t objects = W().ObjectCount();
        const ObjectSliceResult result = crate.GetComponent<engine::Sliceable>()->Slice(c.plane);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_TRUE(crate.ActiveSelf());
        EXPECT_FALSE(crate.IsDestroyRequested());
        EXPECT_EQ(W().ObjectCount(), objects);
    }
    // Events add up over the whole table: the two missed cases report here, while the five refused
    // ones must not.
    EXPECT_EQ(Events("slice_missed").size(), 2u);
    EXPECT_TRUE(Events("slice").empty());
}

// The drawn primitives close their seams and poles only up to rounding; cut, they still give
// closed, capped halves.
TEST_F(SliceComponentsTest, PrimitivesCutIntoClosedHalves) {
    for (const char* primitive : {"box", "sphere", "capsule", "cylinder", "cone"}) {
        SCOPED_TRACE(primitive);
        SceneObject& prop = Crate<engine::Sliceable>(primitive, {0, 0, 0});
        prop.GetComponent<engine::MeshRenderer>()->SetMesh(primitive);
        // The plane is tilted against all three axes and lies off the centre, so the halves are
        // unequal even for the symmetric shapes.
        const Plane plane = Plane::FromNormalAndDistance({0.1f, 1, -0.6f}, 0.05f);
        const ObjectSliceResult result = prop.GetComponent<engine::Sliceable>()->Slice(plane);
        ASSERT_TRUE(result.WasCut());
        double volume = 0;
        for (const engine::Ref<SceneObject>& half : {result.negative, result.positive}) {
            EXPECT_TRUE(engine::IsClosedSurface(*DrawnMesh(*half)));
            volume += engine::MeshVolume(*DrawnMesh(*half));
        }
        const double whole = engine::MeshVolume(*engine::Primitives::ByName(primitive));
        // The tolerance is relative because the primitives differ in volume, and wider than for
        // the box alone because curved shapes close only up to rounding.
        EXPECT_NEAR(volume, whole, 1e-4 * whole);
        // Ends the frame, so the cut original is destroyed before the next prop is made.
        tw.Step();
    }
}

// Pieces cut again keep the cut faces in the slot the first cut chose.
TEST_F(SliceComponentsTest, PiecesCutAgainKeepOneCutFaceSlot) {
    // The box spans z from -3 to 3 and the cuts go down from 2.5 to 0 in steps of 0.5. The tilt
    // moves a plane by at most about 0.07 within the box, so a cut does not meet the one before.
    SceneObject& crate = Crate<engine::Sliceable>("Crate", {0, 0, 0}, {1, 1, 6});
    engine::Ref<SceneObject> piece(&crate);
    for (int k = 0; k < 6; ++k) {
        const Plane plane = Plane::FromNormalAndPoint({0.1f * std::cos(k), 0.1f * std::sin(k), 1},
                                                      {0, 0, 2.5f - 0.5f * k});
        const ObjectSliceResult result = piece->GetComponent<engine::Sliceable>()->Slice(plane);
        ASSERT_TRUE(result.WasCut()) << "cut " << k;
        // The long end is kept. The previous cut face leaves with the positive piece each time, so
        // the slot has to be remembered by the component and cannot be found from the triangles
        // left.
        piece = result.negative;
        EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->materials.size(), 2u) << "cut " << k;
        EXPECT_EQ(DrawnMesh(*piece)->subMeshes.size(), 2u) << "cut " << k;
        tw.Step();
    }
}

// The box runs from x = -1 to 1, so the cut at 0.5 leaves 1.5 of 2 on the negative side: 4.5 of
// the 6 kg, and 1.5 kg for the other half.
TEST_F(SliceComponentsTest, MassFixerSharesTheMassByVolume) {
    SceneObject& crate = Crate<engine::Sliceable>("Crate", {0, 0, 0}, {2, 1, 1}, 6.0f);
    crate.AddComponent<engine::MassFixer>();
    // x = 0.5 leaves three quarters of the 2 m long box on the negative side.
    const ObjectSliceResult result =
        crate.GetComponent<engine::Sliceable>()->Slice(Plane{{1, 0, 0}, 0.5f});
    ASSERT_TRUE(result.WasCut());
    EXPECT_NEAR(result.negative->GetComponent<engine::RigidBody>()->Mass(), 4.5f, 1e-4f);
    EXPECT_NEAR(result.positive->GetComponent<engine::RigidBody>()->Mass(), 1.5f, 1e-4f);
}

// A point at offset r from the centre of a body moves at velocity + spin x r. Here the negative
// half's centre is at r = (-0.5, 0, 0), which gives (1, 0, 1), and the positive half gets (1, 0,
// -1). With a separation speed of 2 they become (0, 0, 1) and (2, 0, -1).
TEST_F(SliceComponentsTest, ForceReapplierGivesEachHalfTheOriginalsVelocityAtItsCentre) {
    struct Case {
        std::string name;
        float separationSpeed;
    };
    for (const Case& c : {Case{"motion only", 0.0f}, Case{"and apart", 2.0f}}) {
        SCOPED_TRACE(c.name);
        SceneObject& crate = Crate<engine::Sliceable>(c.name, {0, 5, 0}, {2, 1, 1});
        crate.AddComponent<engine::ForceReapplier>()->separationSpeed = c.separationSpeed;
        auto* body = crate.GetComponent<engine::RigidBody>();
        const glm::vec3 velocity(1, 0, 0), spin(0, 2, 0);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(spin);
        // Read before the cut, while the original is still active in the world.
        const glm::vec3 center = body->WorldCenterOfMass();
        const ObjectSliceResult result =
            crate.GetComponent<engine::Sliceable>()->Slice(Plane{{1, 0, 0}, 0.0f});
        ASSERT_TRUE(result.WasCut());
        auto* negative = result.negative->GetComponent<engine::RigidBody>();
        auto* positive = result.positive->GetComponent<engine::RigidBody>();
        // Each half takes half of the separation speed, in opposite directions along the line
        // between the centres of mass, so the full value is the speed at which they part.
        const glm::vec3 apart =
            glm::normalize(positive->WorldCenterOfMass() - negative->WorldCenterOfMass()) *
            (0.5f * c.separationSpeed);
        for (auto [half, sign] : {std::pair{negative, -1.0f}, std::pair{positive, 1.0f}}) {
            const glm::vec3 expected =
                velocity + glm::cross(spin, half->WorldCenterOfMass() - center) + sign * apart;
            EXPECT_LT(glm::length(half->Velocity() - expected), 1e-4f);
            // Guards the check above: if the halves' centres matched the original's, the spin term
            // would vanish and a plain copy of the velocity would pass.
            EXPECT_GT(std::abs(half->Velocity().z), 0.4f) << "the spin shows in the pieces";
            EXPECT_LT(glm::length(half->AngularVelocity() - spin), 1e-4f);
        }
    }
}

TEST_F(SliceComponentsTest, SecondJointRemoverLeavesEachJointOnOneHalfAtMost) {
    struct Case {
        std::string name;
        bool connected;  // to an anchor body on the positive side, else to the world
        bool removeFromBoth;
        size_t onNegative, onPositive;
    };
    // The anchor is at x = 3 and the halves' centres are at -0.5 and 0.5, so the positive half is
    // nearer, 2.5 against 3.5. A joint to the world has no such body to measure to, and the
    // negative half keeps it.
    const std::vector<Case> cases = {
        {"to a body: the nearer half keeps it", true, false, 0, 1},
        {"to the world: the negative half keeps it", false, false, 1, 0},
        {"removed from both", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& anchor = tw.Create("Anchor");
        anchor.GetTransform().SetPosition({3, 0, 0});
        anchor.AddComponent<engine::BoxCollider>();
        anchor.AddComponent<engine::RigidBody>()->SetKinematic(true);
        SceneObject& crate = Crate<engine::Sliceable>("Crate", {0, 0, 0}, {2, 1, 1});
        auto* joint = crate.AddComponent<engine::FixedJoint>();
        if (c.connected) joint->SetConnectedBody(anchor.GetComponent<engine::RigidBody>());
        crate.AddComponent<engine::SecondJointRemover>()->removeFromBoth = c.removeFromBoth;
        const ObjectSliceResult result =
            crate.GetComponent<engine::Sliceable>()->Slice(Plane{{1, 0, 0}, 0.0f});
        ASSERT_TRUE(result.WasCut());
        // Counting the joints, instead of asking for one, also catches a half that ends up with
        // two.
        EXPECT_EQ(result.negative->GetComponents<engine::FixedJoint>().size(), c.onNegative);
        EXPECT_EQ(result.positive->GetComponents<engine::FixedJoint>().size(), c.onPositive);
        // Destruction takes effect with the step below, so the next case starts without this
        // anchor in the place of its own.
        W().Destroy(anchor);
        tw.Step();
    }
}

TEST_F(SliceComponentsTest, SliceableColliderFollowsTheMeshAcrossCuts) {
    SceneObject& barrel = tw.Create("Barrel");
    // The mesh has to be set before the SliceableCollider is added, since the collider takes its
    // points from the drawn mesh when it wakes.
    barrel.AddComponent<engine::MeshRenderer>()->SetMesh("cylinder");
    auto* fitted = barrel.AddComponent<engine::SliceableCollider>();
    barrel.AddComponent<engine::RigidBody>();
    barrel.AddComponent<engine::Sliceable>();
    EXPECT_TRUE(ChosenFrom(fitted->Points(), *DrawnMesh(barrel))) << "fitted when it wakes";

    const ObjectSliceResult result = barrel.GetComponent<engine::Sliceable>()->Slice(
        Plane::FromNormalAndDistance({1, 1, 0}, 0.1f));
    ASSERT_TRUE(result.WasCut());
    for (const engine::Ref<SceneObject>& half : {result.negative, result.positive}) {
        const std::vector<engine::Collider*> colliders = half->GetComponents<engine::Collider>();
        ASSERT_EQ(colliders.size(), 1u) << "refitted, not joined by a second hull";
        auto* refit = dynamic_cast<engine::SliceableCollider*>(colliders[0]);
        ASSERT_NE(refit, nullptr);
        EXPECT_TRUE(ChosenFrom(refit->Points(), *DrawnMesh(*half)));
        // The original's collider can still be read because no step has run since the cut. Equal
        // points would mean that the half kept the old fit.
        EXPECT_NE(refit->Points(), fitted->Points());
    }
}

// Barrel carries two sliceable components so that one object can receive an asynchronous and a
// synchronous request, each picked by component name.
TEST_F(SliceComponentsTest, SceneFilesSetTheFieldsAndReplaysCallTheCutOperations) {
    engine::Scene* scene = tw.LoadSceneText(R"({"objects": [
      {"id": 1, "name": "Prop", "position": [0, 2, 0], "components": [
        {"type": "MeshRenderer", "mesh": "box", "materials": [{"color": "#884422"}]},
        {"type": "BoxCollider"},
        {"type": "RigidBody", "mass": 4},
        {"type": "MassFixer"},
        {"type": "ForceReapplier", "separationSpeed": 1.5},
        {"type": "SecondJointRemover", "removeFromBoth": true},
        {"type": "ObjectSlicer", "defaultCutMaterial": {"color": "#FFEE00"}, "capUvScale": 2}]},
      {"id": 2, "name": "Barrel", "position": [3, 2, 0], "components": [
        {"type": "MeshRenderer", "mesh": "cylinder"},
        {"type": "SliceableCollider"},
        {"type": "Sliceable", "cutMaterial": {"color": "#00FF00"}},
        {"type": "AsyncSliceable", "cutMaterial": {"color": "#0000FF"}, "capUvScale": 0.5}]}
    ]})");
    ASSERT_NE(scene, nullptr);
    SceneObject* prop = W().FindObject("Prop");
    auto* slicer = prop->GetComponent<engine::ObjectSlicer>();
    EXPECT_EQ(slicer->defaultCutMaterial.color, engine::Color(1.0f, 0xEE / 255.0f, 0.0f));
    EXPECT_FLOAT_EQ(slicer->capUvScale, 2.0f);
    EXPECT_FLOAT_EQ(prop->GetComponent<engine::ForceReapplier>()->separationSpeed, 1.5f);
    EXPECT_TRUE(prop->GetComponent<engine::SecondJointRemover>()->removeFromBoth);

    // The arguments are the plane's normal and a point on it, both in world space. Prop stands at
    // x = 0, so x = 0.2 lies inside it.
    const engine::Value cut = engine::Value::MakeArray(
        {engine::Value::MakeArray({1, 0, 0}), engine::Value::MakeArray({0.2, 2, 0})});
    EXPECT_EQ(engine::InvokeOperation(*slicer, "Cut", cut.AsArray()), "");
    ASSERT_EQ(Events("slice").size(), 1u);
    EXPECT_EQ(Events("slice")[0].Find("object")->AsString(), "Prop");

    engine::Value request;
    std::string error;
    ASSERT_TRUE(engine::Value::FromJson(
        R"({"component": "AsyncSliceable", "operation": "Cut", "object": "Barrel",
            "args": [[0, 1, 0], [3, 2.1, 0], 7]})",
        request, error));
    // True means only that the request was accepted. This one is still waiting when the
    // synchronous cut below takes its object away.
    EXPECT_TRUE(engine::InvokeFromValue(W(), request));
    EXPECT_TRUE(engine::InvokeFromValue(
        W(), engine::Value::MakeObject(
                 {{"component", "Sliceable"},
                  {"operation", "CutThroughCenter"},
                  {"object", "Barrel"},
                  {"args", engine::Value::MakeArray({engine::Value::MakeArray({1, 0, 0})})}})));
    ASSERT_EQ(Events("slice").size(), 2u) << "the synchronous cut, at once";
    // Waits until the asynchronous result is due; checking sooner would find neither a cut nor a
    // drop.
    tw.Step(engine::SliceSystem::kCompletionDelayFrames);
    const auto slices = Events("slice");
    ASSERT_EQ(slices.size(), 2u) << "the asynchronous one found its object cut meanwhile";
    ASSERT_EQ(Events("slice_dropped").size(), 1u);
    // The 7 is the last argument of the asynchronous request, and it tells the caller which
    // request was dropped.
    EXPECT_EQ(Events("slice_dropped")[0].Find("id")->AsInt(), 7);
}

}  // namespace
