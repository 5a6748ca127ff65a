// The asynchronous path: requests, the worker thread and completion a fixed number of frames on.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/slice/AsyncSliceable.h"
#include "engine/slice/MeshSlicer.h"
#include "engine/slice/SliceSystem.h"
#include "engine/slice/SliceWorker.h"
#include "tests/slice/MeshChecks.h"
#include "tests/slice/SliceTestMeshes.h"
#include "tests/slice/SliceWorldFixture.h"

namespace {

using engine::ObjectSliceResult;
using engine::ObjectSliceStatus;
using engine::Plane;
using engine::SceneObject;

// Taken from the system itself, so the tests follow if the delay is changed.
constexpr int kDelay = engine::SliceSystem::kCompletionDelayFrames;

class AsyncSliceTest : public SliceWorldTest {
protected:
    // Steps up to the frame before the one a request made now is due in: nothing is done yet.
    void StepToTheFrameBeforeDue() {
        // Assumes the request was made since the last step and that no earlier completion is still
        // in the list, since the list must be empty. One more step then reaches the due frame.
        tw.Step(kDelay - 1);
        EXPECT_TRUE(done.empty()) << "not due before frame N + " << kDelay;
    }

    // Requests a cut and records its completion (and how many object-sliced calls had been
    // made by then).
    bool Request(SceneObject& object, const Plane& plane, int sliceId) {
        // Returns whether the request was accepted. The callback writes to the fixture, and the
        // log size it stores shows whether the sliced callbacks ran before it.
        return object.GetComponent<engine::AsyncSliceable>()->SliceAsync(
            plane, sliceId, [this](const ObjectSliceResult& result) {
                done.push_back(result);
                slicedCallsBefore.push_back(SliceRecorder::Log().size());
            });
    }

    std::vector<ObjectSliceResult> done;
    std::vector<size_t> slicedCallsBefore;
};

// Follows one cut from request to halves. The crate stays in the world, whole and marked as being
// cut, until the due frame; in that frame the halves appear, the callbacks run and the original
// goes.
TEST_F(AsyncSliceTest, HalvesAppearAFixedNumberOfFramesLaterAndRepeatRequestsAreIgnored) {
    tw.Step(3);
    SceneObject& crate = Crate<engine::AsyncSliceable>("Crate", {0, 2, 0});
    crate.AddComponent<SliceRecorder>()->label = "recorder";
    // A Ref turns false once its object is destroyed, so it can be tested after the crate is gone,
    // where the plain reference could not be used.
    const engine::Ref<SceneObject> original(&crate);
    const size_t objects = W().ObjectCount();

    ASSERT_TRUE(Request(crate, Plane{{0, 1, 0}, 2.1f}, 5));
    // The refusal must not disturb the pending cut, which is why the id that comes back later is 5
    // and not 6.
    EXPECT_FALSE(Request(crate, Plane{{1, 0, 0}, 0.0f}, 6)) << "already being cut";
    ASSERT_EQ(Events("slice_ignored").size(), 1u);
    EXPECT_EQ(Events("slice_ignored")[0].Find("reason")->AsString(), "already being cut");
    EXPECT_TRUE(crate.GetComponent<engine::AsyncSliceable>()->IsBeingCut());
    EXPECT_EQ(W().ObjectCount(), objects) << "nothing is made in the frame of the request";
    EXPECT_TRUE(done.empty());

    StepToTheFrameBeforeDue();
    EXPECT_TRUE(original) << "the object stays whole until the halves appear";
    tw.Step();
    ASSERT_EQ(done.size(), 1u);
    const ObjectSliceResult& result = done[0];
    EXPECT_EQ(result.status, ObjectSliceStatus::Cut);
    EXPECT_EQ(result.sliceId, 5);
    EXPECT_EQ(slicedCallsBefore[0], 1u) << "the object-sliced callbacks come first";
    EXPECT_FALSE(original) << "destroyed at the end of the frame the halves appeared in";
    ASSERT_TRUE(result.negative && result.positive);
    EXPECT_EQ(Events("slice")[0].Find("id")->AsInt(), 5);
    // The cut was made where the request said, in the object's frame as it was then.
    const auto* top = result.positive->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(top->Mesh()->TriangleCount(), Events("slice")[0].Find("positive")->AsInt());
    // The mark belongs to the pending request and is not carried over to the halves; otherwise the
    // request below would be refused.
    EXPECT_FALSE(result.positive->GetComponent<engine::AsyncSliceable>()->IsBeingCut());

    // A half can be cut again the same way, also from a completion callback.
    SceneObject& bottom = *result.negative;
    EXPECT_TRUE(Request(bottom, Plane{{1, 0, 0}, 0.1f}, 8));
    tw.Step(kDelay);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1].status, ObjectSliceStatus::Cut);
    EXPECT_EQ(done[1].sliceId, 8);
}

// The mesh is swapped in the same frame, after the request. If the cut read the renderer when the
// work ran or completed, the sphere would be cut and the triangle limit broken.
TEST_F(AsyncSliceTest, TheCutUsesTheMeshAsItWasWhenAsked) {
    SceneObject& crate = Crate<engine::AsyncSliceable>("Crate", {0, 0, 0});
    ASSERT_TRUE(Request(crate, Plane{{1, 0, 0}, 0.2f}, 1));
    crate.GetComponent<engine::MeshRenderer>()->SetMesh("sphere");
    tw.Step(kDelay);
    ASSERT_EQ(done.size(), 1u);
    ASSERT_EQ(done[0].status, ObjectSliceStatus::Cut);
    // A box cut across stays a box of 12 + 2 triangles on each side; a sphere would be far more.
    for (const engine::Ref<SceneObject>& half : {done[0].negative, done[0].positive})
        EXPECT_LE(half->GetComponent<engine::MeshRenderer>()->Mesh()->TriangleCount(), 14u);
}

// All three requests are accepted and complete on the normal schedule, with a status saying why
// there are no halves. Callers can thus count on one callback for each accepted request, even when
// the object was destroyed in between.
TEST_F(AsyncSliceTest, RequestsThatComeToNothingAreReportedWhenDue) {
    struct Case {
        // The two hooks set the moment of the disturbance: one changes the crate before the
        // request sees it, the other while the request is pending.
        std::string name;
        std::function<void(SceneObject&)> before;  // before the request
        std::function<void(SceneObject&)> after;   // after it, in the same frame
        Plane plane;
        ObjectSliceStatus status;
    };
    const Plane through{{1, 0, 0}, 0.0f};
    const auto nothing = [](SceneObject&) {};
    const std::vector<Case> cases = {
        {"missed", nothing, nothing, Plane{{0, 1, 0}, 3.0f}, ObjectSliceStatus::Missed},
        {"no mesh", [](SceneObject& o) { o.GetComponent<engine::MeshRenderer>()->SetMesh(""); },
         nothing, through, ObjectSliceStatus::Refused},
        {"destroyed meanwhile", nothing, [&](SceneObject& o) { W().Destroy(o); }, through,
         ObjectSliceStatus::Dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // StepToTheFrameBeforeDue expects an empty list, so the completion of the previous case
        // has to be removed first.
        done.clear();
        SceneObject& crate = Crate<engine::AsyncSliceable>(c.name, {0, 0, 0});
        c.before(crate);
        ASSERT_TRUE(Request(crate, c.plane, 3));
        c.after(crate);
        StepToTheFrameBeforeDue();
        tw.Step();
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].status, c.status);
        EXPECT_EQ(done[0].sliceId, 3);
        EXPECT_FALSE(done[0].negative || done[0].positive);
    }
    EXPECT_TRUE(Events("slice").empty());
}

// Here the request itself returns false, unlike the cases above, and the callback must never run:
// for the bare world it fails the test if called.
TEST_F(AsyncSliceTest, ObjectsBeingDestroyedAndWorldsWithoutTheSystemIgnoreRequests) {
    SceneObject& crate = Crate<engine::AsyncSliceable>("Crate", {0, 0, 0});
    W().Destroy(crate);
    EXPECT_FALSE(Request(crate, Plane{{1, 0, 0}, 0.0f}, 1));

    // A plain world, without the slice system that the fixture's tests depend on.
    testing_support::TestWorld bare;
    SceneObject& lone = bare.Create("Lone");
    lone.AddComponent<engine::MeshRenderer>()->SetMesh("box");
    auto* sliceable = lone.AddComponent<engine::AsyncSliceable>();
    EXPECT_FALSE(sliceable->SliceAsync(Plane{{1, 0, 0}, 0.0f}, 1, [](auto&) { FAIL(); }));
    bare.Step();
    EXPECT_EQ(bare.Events("slice_ignored").size(), 1u);
}

// The worker hands every task's own output back, whatever order they are waited for in, and
// cuts as the main thread's slicer does.
TEST(SliceWorker, TasksGiveTheSameHalvesAsACutOnTheCallingThread) {
    const std::vector<engine::MeshData> meshes = {slicetest::MakeIcosphere(1.0f, 3),
                                                  slicetest::MakeTorus(2.0f, 0.5f, 48, 24),
                                                  slicetest::MakeBox(glm::vec3(2.0f), 3)};
    // The tilted normals are not of unit length, so they go through FromNormalAndDistance; the
    // axis normal already is, and the plane is built directly.
    const std::vector<Plane> planes = {Plane::FromNormalAndDistance({0.2f, 1, 0.1f}, 0.1f),
                                       Plane{{1, 0, 0}, 0.0f},
                                       Plane::FromNormalAndDistance({1, 1, 1}, 0.3f)};
    engine::SliceWorker worker;
    std::vector<engine::SliceWorker::Ticket> tickets;
    for (size_t i = 0; i < meshes.size(); ++i)
        tickets.push_back(worker.Submit(
            engine::SliceTask{std::make_shared<const engine::MeshData>(meshes[i]), planes[i], {}}));
    // A task counts as outstanding until it has been waited for, even if the worker has finished
    // it. The number is therefore exact here, however fast the thread is.
    EXPECT_EQ(worker.Outstanding(), meshes.size());
    engine::MeshSlicer slicer;
    // Waits in reverse order of submission, k = 2, 1, 0, so a worker that handed out results by
    // arrival would fail. The test in the condition comes before the decrement, so the unsigned
    // index stops at 0 without wrapping.
    for (size_t k = meshes.size(); k-- > 0;) {
        const engine::SliceTaskOutput output = worker.Wait(tickets[k]);
        engine::MeshData negative, positive;
        // The same slicer object makes all the reference cuts. Equality is exact, which holds only
        // if both threads produce vertices and triangles in the same order.
        slicer.Slice(meshes[k], planes[k], negative, positive);
        EXPECT_EQ(output.result.status, engine::SliceStatus::Cut) << k;
        EXPECT_EQ(output.negative->indices, negative.indices) << k;
        EXPECT_EQ(output.positive->positions, positive.positions) << k;
    }
    EXPECT_EQ(worker.Outstanding(), 0u);
}

}  // namespace
