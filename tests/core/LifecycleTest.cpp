/*
 * Pins the order and timing of the engine's behaviour callbacks, and the rules for destroyed
 * objects, handles, lookups, instance ids and time. Most tests build objects in the fixture's
 * world, advance it with Step and compare the calls that Probe components appended to the shared
 * log since it was last emptied. The expected lists are exact, so calls from setup have to be
 * taken out before the part under test begins. Frames last 1/60 s and physics steps 0.02 s unless
 * a test changes them, which decides which frames contain a FixedUpdate.
 */
#include <gtest/gtest.h>

#include "tests/core/Probe.h"
#include "tests/support/TestWorld.h"

using core_tests::CallLog;
using core_tests::Probe;
using engine::Ref;
using engine::SceneObject;
using testing_support::TestWorld;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    // The log is one static list for the whole process, so entries left by an earlier test would
    // otherwise show up in the first Take of this one.
    void SetUp() override { CallLog().clear(); }
    // Copies the log and then empties it, so each expectation covers just the calls made since the
    // previous Take.
    std::vector<std::string> Take() {
        auto out = CallLog();
        CallLog().clear();
        return out;
    }
    // The same without FixedUpdate calls, whose count depends on the accumulated time.
    std::vector<std::string> TakeFrameCalls() {
        std::vector<std::string> out;
        for (auto& call : Take())
            if (call.find(":FixedUpdate") == std::string::npos) out.push_back(call);
        return out;
    }
    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // world.
    TestWorld tw;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, ActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    SceneObject& o = tw.Create("A");
    o.AddComponent<Probe>()->label = "a";
    // Awake runs inside AddComponent, before the label is set.
    EXPECT_EQ(Take(), (Calls{"probe:Awake", "probe:OnEnable"}));
    tw.Step();  // 1/60 s: no physics step yet
    EXPECT_EQ(Take(), (Calls{"a:Start", "a:Update", "a:LateUpdate"}));
    tw.Step();  // 2/60 s: one 0.02 s step, before Update
    EXPECT_EQ(Take(), (Calls{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisabledBehaviourStartsWhenEnabled) {
    SceneObject& parent = tw.Create("P");
    parent.SetActive(false);
    // The child is not switched off itself; it is inactive through its parent, which is enough to
    // hold back Awake.
    SceneObject& child = tw.Create("C", &parent.GetTransform());
    Probe* p = child.AddComponent<Probe>();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child.ActiveInHierarchy());

    p->SetEnabled(false);
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"probe:Awake"}));  // awake even though disabled
    tw.Step();
    EXPECT_TRUE(Take().empty());

    p->SetEnabled(true);
    EXPECT_EQ(Take(), (Calls{"probe:OnEnable"}));
    tw.Step();
    // Start was held back while the behaviour was disabled. It comes with the first frame after
    // enabling, not from SetEnabled itself.
    EXPECT_EQ(TakeFrameCalls(), (Calls{"probe:Start", "probe:Update", "probe:LateUpdate"}));

    parent.SetActive(false);
    EXPECT_EQ(Take(), (Calls{"probe:OnDisable"}));
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"probe:OnEnable"}));  // no second Awake or Start
    tw.Step();
    EXPECT_EQ(TakeFrameCalls(), (Calls{"probe:Update", "probe:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesHandles) {
    SceneObject& parent = tw.Create("P");
    parent.AddComponent<Probe>()->label = "p";
    SceneObject& child = tw.Create("C", &parent.GetTransform());
    child.AddComponent<Probe>()->label = "c";
    tw.Step();
    // Drops the calls of creation and of the first frame, so the final list holds the destroying
    // frame alone.
    Take();
    Ref<SceneObject> parentRef(&parent);
    Ref<SceneObject> childRef(&child);
    Ref<Probe> probeRef(child.GetComponent<Probe>());

    tw.World().Destroy(parent);
    EXPECT_TRUE(parentRef) << "still alive until the frame ends";
    EXPECT_TRUE(parent.IsDestroyRequested());
    // The earlier frame left 1/60 s unspent, so this one reaches 2/60 s, about 0.033, and fits
    // exactly one 0.02 s physics step.
    tw.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    // The frame still ran for both, then the subtree was disabled and destroyed, parent first.
    EXPECT_EQ(Take(),
              (Calls{"p:FixedUpdate", "c:FixedUpdate", "p:Update", "c:Update", "p:LateUpdate",
                     "c:LateUpdate", "p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
}

TEST_F(LifecycleTest, HandleOfAReusedSlotStaysEmpty) {
    Ref<SceneObject> stale(&tw.Create("Old"));
    tw.World().Destroy(*stale.Get());
    tw.Step();
    // Created only after the old object is really gone, so it may take over that object's place.
    // The old handle must stay empty even then, and not resolve to the newcomer.
    SceneObject& fresh = tw.Create("New");
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_TRUE(Ref<SceneObject>(&fresh));
}

TEST_F(LifecycleTest, HandleEqualityTreatsDeadAndEmptyAlike) {
    SceneObject& a = tw.Create("A");
    SceneObject& b = tw.Create("B");
    Ref<SceneObject> liveA(&a), liveB(&b), alsoA(&a);
    Ref<SceneObject> dead(&tw.Create("Dead"));
    tw.World().Destroy(*dead.Get());
    // Destruction waits for the end of the frame, so without this step the handle called dead
    // would still be live when the cases are built.
    tw.Step();
    const Ref<SceneObject> empty;
    struct Case {
        const char* what;
        Ref<SceneObject> x, y;
        bool equal;
    };
    const Case cases[] = {
        {"same live target", liveA, alsoA, true},
        {"different live targets", liveA, liveB, false},
        {"dead and empty", dead, empty, true},
        {"empty and dead", empty, dead, true},
        {"dead and live", dead, liveA, false},
        {"empty and empty", empty, Ref<SceneObject>(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.x == c.y, c.equal) << c.what;
        EXPECT_EQ(c.x != c.y, !c.equal) << c.what;
    }
    EXPECT_TRUE(dead == nullptr);
    EXPECT_FALSE(liveA == nullptr);
}

TEST_F(LifecycleTest, AccessThroughADeadHandleAbortsNamingTheType) {
    Ref<Probe> dead(tw.Create("Gone").AddComponent<Probe>());
    tw.World().Destroy(dead->GetObject());
    tw.Step();
    EXPECT_DEATH(dead->GetObject(), "Ref<core_tests::Probe>::operator-> on an empty or destroyed");
    // The second argument is a regular expression, hence the escaped star. The statement runs in a
    // child process, so the abort does not end the test run.
    EXPECT_DEATH((void)&*Ref<Probe>(), "Ref<core_tests::Probe>::operator\\* on an empty");
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    SceneObject& o = tw.Create("O");
    Probe* p = o.AddComponent<Probe>();
    tw.Step();
    Take();
    // Destroying the component alone has two stages: GetComponent stops finding it immediately,
    // while its callbacks go on until the end of the frame.
    tw.World().Destroy(*p);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr) << "hidden from lookups at once";
    tw.Step();
    EXPECT_EQ(TakeFrameCalls(),
              (Calls{"probe:Update", "probe:LateUpdate", "probe:OnDisable", "probe:OnDestroy"}))
        << "it still runs this frame";
    EXPECT_EQ(o.Components().size(), 1u);  // the transform
}

TEST_F(LifecycleTest, BehaviourCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : engine::Behaviour {
        bool done = false;
        void Update() override {
            // Limits the spawning to one frame; otherwise the second step would add another Probe,
            // and its Awake and OnEnable would appear in the list expected there.
            if (done) return;
            done = true;
            GetObject().GetWorld().CreateObject("Spawned").AddComponent<Probe>()->label = "s";
        }
    };
    tw.Create("Spawner").AddComponent<Spawner>();
    tw.Step();
    // Both calls carry the default label because they are recorded inside AddComponent, before "s"
    // is assigned.
    EXPECT_EQ(Take(), (Calls{"probe:Awake", "probe:OnEnable"}))
        << "no Update or LateUpdate before Start";
    tw.Step();
    EXPECT_EQ(TakeFrameCalls(), (Calls{"s:Start", "s:Update", "s:LateUpdate"}));
}

TEST_F(LifecycleTest, FindAllSkipsInactiveUnlessAskedAndFollowsHierarchyOrder) {
    SceneObject& a = tw.Create("A");
    a.AddComponent<Probe>()->label = "a";
    SceneObject& b = tw.Create("B", &a.GetTransform());
    b.AddComponent<Probe>()->label = "b";
    SceneObject& c = tw.Create("C");
    c.AddComponent<Probe>()->label = "c";
    c.SetActive(false);
    auto labels = [](const std::vector<Probe*>& probes) {
        std::vector<std::string> out;
        for (auto* p : probes) out.push_back(p->label);
        return out;
    };
    EXPECT_EQ(labels(tw.World().FindAll<Probe>()), (Calls{"a", "b"}));
    EXPECT_EQ(labels(tw.World().FindAll<Probe>(true)), (Calls{"a", "b", "c"}));
    EXPECT_EQ(tw.World().FindObject("A/B"), &b);
    // A bare name finds a nested object too; the path from the root is not required.
    EXPECT_EQ(tw.World().FindObject("B"), &b);
    EXPECT_EQ(tw.World().FindObject("C"), nullptr) << "inactive objects are not found by name";
}

TEST_F(LifecycleTest, InstanceIdsAreUniqueAndRestartInAFreshWorld) {
    std::vector<int> first;
    {
        TestWorld w;
        // A braced list is evaluated from left to right, so "x" is created before "y" in both
        // worlds. The comparison of the two id lists relies on that fixed order.
        first = {w.Create("x").InstanceId(), w.Create("y").InstanceId()};
    }
    std::vector<int> second;
    {
        TestWorld w;
        second = {w.Create("x").InstanceId(), w.Create("y").InstanceId()};
    }
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(first, second);
}

TEST_F(LifecycleTest, TimeScaleZeroFreezesPhysicsStepsAndScaledTime) {
    tw.Create("A").AddComponent<Probe>()->label = "a";
    tw.Step(3);
    Take();
    // Read after three normal frames, so the frozen clock is compared with a value taken while
    // time was running.
    const double before = tw.World().GetTime().ScaledTime();
    engine::Time::SetTimeScale(0);
    tw.Step(10);
    // Only the physics callback is ruled out here; the list may still contain the per-frame calls.
    for (const auto& call : Take()) EXPECT_NE(call, "a:FixedUpdate");
    EXPECT_EQ(tw.World().GetTime().ScaledTime(), before);
    EXPECT_EQ(engine::Time::DeltaTime(), 0.0f);
    EXPECT_GT(engine::Time::UnscaledDeltaTime(), 0.0f);
    // Stops the test if the count is wrong, because the next line indexes the first event.
    ASSERT_EQ(tw.Events("time_scale").size(), 1u);
    EXPECT_EQ(tw.Events("time_scale")[0].Find("value")->AsDouble(), 0.0);
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulatedTime) {
    struct Counter : engine::Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = tw.Create("A").AddComponent<Counter>();
    tw.Step(60);  // one second of 1/60 s frames: 50 steps of 0.02 s
    EXPECT_EQ(c->steps, 50);
    // One 0.1 s frame holds five 0.02 s steps, which takes the count from 50 to 55.
    tw.SetFrameTime(0.1);
    tw.Step(1);
    EXPECT_EQ(c->steps, 55);

    // A step of the frame's length gives one step a frame; a step that is not above 0 is refused.
    engine::Time::SetFixedDeltaTime(0.1f);
    for (float refused : {0.0f, -1.0f}) engine::Time::SetFixedDeltaTime(refused);
    EXPECT_EQ(engine::Time::FixedDeltaTime(), 0.1f);
    // Frame and physics step are now both 0.1 s, so three frames add three steps: 55 becomes 58.
    tw.Step(3);
    EXPECT_EQ(c->steps, 58);
}

}  // namespace
