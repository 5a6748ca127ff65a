// The sword's cut step: the ISliceableAlt path, the one-frame cool-down, slice ids and planes.

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "enemies/ISliceableAlt.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/AsyncSliceable.h"
#include "engine/slice/IAsyncSliceable.h"
#include "engine/slice/ISliceable.h"
#include "player/SliceController.h"
#include "tests/props/PropsWorld.h"

namespace {

// Cut requests as "Name sync|async ID nx,ny,nz d" in one shared log.
std::vector<std::string>& Requests() {
    // The static log outlives each test, so the fixture has to clear it before a new one starts.
    static std::vector<std::string> log;
    return log;
}

std::string Describe(const engine::SceneObject& o, const char* kind, int id,
                     const engine::Plane& p) {
    // Rounded to hundredths, with no "-0.00" for a rounding error below zero.
    auto r = [](float v) { return std::round(v * 100.0f) / 100.0f + 0.0f; };
    return fmt::format("{} {} {} {:.2f},{:.2f},{:.2f} {:.2f}", o.Name(), kind, id, r(p.normal.x),
                       r(p.normal.y), r(p.normal.z), r(p.distance));
}

class SyncCutRecorder : public engine::Behaviour, public engine::ISliceable {
public:
    // This interface carries no id, so sync entries are logged with 0. The empty result means that
    // no pieces are made and the object stays whole.
    engine::ObjectSliceResult Slice(const engine::Plane& plane) override {
        Requests().push_back(Describe(GetObject(), "sync", 0, plane));
        return {};
    }
};

class AsyncCutRecorder : public engine::Behaviour, public engine::IAsyncSliceable {
public:
    // Returning true accepts the request, but the callback is dropped, so a cut recorded here
    // never finishes.
    bool SliceAsync(const engine::Plane& plane, int id, engine::AsyncSliceCallback) override {
        Requests().push_back(Describe(GetObject(), "async", id, plane));
        return true;
    }
};

class AltRecorder : public engine::Behaviour, public ISliceableAlt {
public:
    int slices = 0;
    void OnSlice() override { ++slices; }
};

class SliceControllerTest : public PropsWorld {
protected:
    SliceControllerTest() {
        // Entries from an earlier test in the same process would otherwise be counted in this one.
        Requests().clear();
        tw.SetFrameTime(0.02);  // one physics step a frame: contacts come frame by frame
        sword =
            Box("Sword", {0, 0, 0}, glm::vec3(0.2f, 1.0f, 0.2f)).AddComponent<SliceController>();
    }
    // A kinematic box touching the sword, cuttable by T when T is given.
    template <class... T>
    engine::SceneObject& Touching(const std::string& name, float x = 0.2f) {
        // At x = 0.2 the box spans 0 to 0.4 and the sword spans -0.1 to 0.1, so they overlap at
        // once. An empty T list adds no component and leaves a plain box, used for walls and
        // limbs.
        engine::SceneObject& o = Box(name, {x, 0, 0}, glm::vec3(0.4f));
        (o.AddComponent<T>(), ...);
        return o;
    }

    SliceController* sword = nullptr;
};

// The crate and the enemy touch the sword in the same frame. The crate takes the only cut and the
// only id, while the enemy is told regardless of which contact comes first.
TEST_F(SliceControllerTest, AnISliceableAltIsToldEvenDuringTheCoolDownAndStartsNone) {
    Touching<SyncCutRecorder>("Crate");
    auto* enemy = Touching<AltRecorder>("Enemy", -0.2f).GetComponent<AltRecorder>();
    tw.Step();
    EXPECT_EQ(enemy->slices, 1);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(sword->SliceId(), 1);

    // Without these steps the crate's cool-down could still be running, and the check below could
    // not show that the arrow started none.
    tw.Step(2);  // the cool-down is over
    auto* arrow = Touching<AltRecorder>("Arrow", 0.0f).GetComponent<AltRecorder>();
    tw.Step();
    EXPECT_EQ(arrow->slices, 1);
    EXPECT_EQ(sword->SliceId(), 1);
    EXPECT_FALSE(sword->IsCulling());
    EXPECT_EQ(Events("slice_alt").size(), 2u);
}

// A and B overlap the sword from opposite sides in one step, and the cool-down lets only one of
// them be cut. C arrives after it has ended and gets the second id.
TEST_F(SliceControllerTest, TwoCuttablesInOneFrameGiveOneCutAndTheNextFrameCutsAgain) {
    Touching<SyncCutRecorder>("A");
    Touching<SyncCutRecorder>("B", -0.2f);
    tw.Step();
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_TRUE(sword->IsCulling());
    tw.Step();
    EXPECT_FALSE(sword->IsCulling());
    Touching<SyncCutRecorder>("C", 0.0f);
    tw.Step();
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_EQ(sword->SliceId(), 2);
}

TEST_F(SliceControllerTest, BothRequestsGoAlongTheBladesPlaneAndIdsCountWallsToo) {
    // Turned 90 degrees about z, the blade's up axis is world -x; the plane passes through the
    // sword's position, so dot((-1, 0, 0), p) = -0.3.
    sword->GetTransform().SetPosition({0.3f, 0, 0});
    sword->GetTransform().SetEulerAngles({0, 0, 90});
    // The wall has nothing to cut but still uses up id 1, so the barrel gets 2 and the crate 3.
    Touching<>("Wall", 0.3f);
    // The second step lets the cool-down run out before the next box appears.
    tw.Step(2);
    Touching<SyncCutRecorder, AsyncCutRecorder>("Barrel", 0.3f);
    tw.Step(2);
    Touching<AsyncCutRecorder>("Crate", 0.3f);
    tw.Step(2);

    EXPECT_EQ(Requests(), (std::vector<std::string>{"Barrel sync 0 -1.00,0.00,0.00 -0.30",
                                                    "Barrel async 2 -1.00,0.00,0.00 -0.30",
                                                    "Crate async 3 -1.00,0.00,0.00 -0.30"}));
    auto cuts = Events("cut");
    // The barrel gives two cut events, one sync and one async, and the crate gives one. The wall
    // gives none.
    ASSERT_EQ(cuts.size(), 3u);
    EXPECT_EQ(cuts[1].Find("id")->AsInt(), 2);
    EXPECT_TRUE(cuts[1].Find("async")->AsBool());
}

// Only the limb has a collider. A cuttable is found by going up to the parent, but an
// ISliceableAlt counts only on the touched object itself.
TEST_F(SliceControllerTest, AnAltOnTheParentOfTheTouchedShapeMeansAPlainCut) {
    engine::SceneObject& body = tw.Create("Body");
    auto* alt = body.AddComponent<AltRecorder>();
    body.AddComponent<SyncCutRecorder>();
    engine::SceneObject& limb = Touching<>("Limb");
    limb.GetTransform().SetParent(&body.GetTransform());
    tw.Step();
    EXPECT_EQ(alt->slices, 0);
    ASSERT_EQ(Requests().size(), 1u);
    // Nine characters cover the name and the kind, leaving the plane out of the comparison.
    EXPECT_EQ(Requests()[0].substr(0, 9), "Body sync");
}

TEST_F(SliceControllerTest, AnAsyncCuttableCrateBreaksInTwoInALaterFrame) {
    engine::SceneObject& crate = Touching<>("Crate", 0.3f);
    auto* renderer = crate.AddComponent<engine::MeshRenderer>();
    renderer->SetMesh("box");
    crate.GetTransform().SetLocalScale(glm::vec3(0.4f));
    // The scale of 0.4 now shrinks the collider too, so its size goes back to 1 to keep it 0.4
    // wide. Left at 0.4 it would be only 0.16 wide.
    crate.GetComponent<engine::BoxCollider>()->SetSize(glm::vec3(1.0f));
    crate.AddComponent<engine::AsyncSliceable>();
    sword->GetTransform().SetEulerAngles({0, 0, 90});
    sword->GetTransform().SetPosition({0.3f, 0, 0});
    // The cut is asynchronous, so extra frames are given for the result to come back.
    tw.Step(4);
    auto slices = Events("slice");
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(slices[0].Find("id")->AsInt(), 1);
    // One cut leaves two sliceable objects, so both halves can be cut again.
    EXPECT_EQ(W().FindAll<engine::AsyncSliceable>().size(), 2u);
}

}  // namespace
