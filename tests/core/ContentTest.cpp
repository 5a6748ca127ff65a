/*
 * Loads small scene texts into a test world and checks what becomes of them: field values,
 * references by id, wired events, error messages, copies of object trees and operations called by
 * name. Several tests share one scene text, so changing it moves the values they expect. Copies
 * are judged by which component a reference ends up naming, and one test also writes two copies
 * back to text and compares them. Lifecycle calls go to a log shared across tests, so it has to be
 * cleared right before the calls of interest.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/content/Invoke.h"
#include "engine/content/SceneBuilder.h"
#include "engine/content/SceneDesc.h"
#include "engine/content/SceneWriter.h"
#include "tests/core/Probe.h"
#include "tests/support/TestWorld.h"

using core_tests::Everything;
using core_tests::Mood;
using core_tests::Probe;
using engine::SceneObject;
using testing_support::TestWorld;

namespace {

// The ids are local to the text. Hub names objects 2 and 3 before they are described, so
// references can be resolved only once the whole text has been read. Both events are wired to Add
// on the same Probe, once with a fixed 5 and once without arguments. That Probe is the only one
// and is disabled, which the test of calls by name depends on.
const char* kScene = R"({
  "objects": [
    {"id": 1, "name": "Hub", "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Hub", "layer": 5,
     "components": [
       {"type": "Everything", "flag": true, "count": 7, "speed": 2.5, "text": "hi", "v2": [1, 2],
        "v3": [3, 4, 5], "tint": "#FF8000", "mood": "Angry", "numbers": [1, 2, 3], "points": [[0, 1, 2]],
        "target": 2, "probe": {"object": 2, "component": "Probe"}, "waypoints": [2, 3],
        "onFire": [{"object": 2, "component": "Probe", "operation": "Add", "args": [5]}],
        "onCount": [{"object": 2, "component": "Probe", "operation": "Add"}]}
     ],
     "children": [
       {"id": 2, "name": "Child", "components": [{"type": "Probe", "label": "child", "enabled": false}]},
       {"id": 3, "name": "Waypoint", "active": false}
     ]}
  ]
})";

TEST(ContentTest, SceneFileSetsEveryKindOfField) {
    TestWorld tw;
    ASSERT_TRUE(tw.LoadSceneText(kScene));
    auto* e = tw.World().FindFirst<Everything>();
    ASSERT_NE(e, nullptr);
    SceneObject& hub = e->GetObject();
    EXPECT_EQ(hub.Tag(), "Hub");
    EXPECT_EQ(hub.Layer(), 5);
    // A turn of 90 degrees about y takes the forward direction from +z to +x.
    EXPECT_NEAR(hub.GetTransform().Forward().x, 1.0f, 1e-5f);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, 7);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_EQ(e->text, "hi");
    EXPECT_EQ(e->v2, glm::vec2(1, 2));
    EXPECT_EQ(e->v3, glm::vec3(3, 4, 5));
    // The middle byte of #FF8000 is hexadecimal 80, which is 128 of 255, about 0.502.
    EXPECT_FLOAT_EQ(e->tint.g, 128.0f / 255.0f);
    EXPECT_EQ(e->mood, Mood::Angry);
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(e->points.size(), 1u);
    SceneObject* child = tw.World().FindObject("Hub/Child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(e->target.Get(), child);
    EXPECT_EQ(e->probe.Get(), child->GetComponent<Probe>());
    // Disabled by the text, yet the reference to it resolves, and the wired calls below still
    // reach it.
    EXPECT_FALSE(e->probe->Enabled());
    ASSERT_EQ(e->waypoints.size(), 2u);
    // Waypoint is inactive in the text; a reference finds it all the same.
    EXPECT_EQ(e->waypoints[1]->GetObject().Name(), "Waypoint");

    e->Fire();  // wired with a fixed argument
    EXPECT_EQ(e->probe->counter, 5);
    e->onCount.Invoke(3);  // wired without arguments: gets the raised value
    // The raised 3 is added to the 5 left by Fire: 5 + 3 = 8.
    EXPECT_EQ(e->probe->counter, 8);
}

TEST(ContentTest, WritingAndReadingAgainGivesTheSameScene) {
    TestWorld tw;
    engine::Scene* scene = tw.LoadSceneText(kScene);
    ASSERT_TRUE(scene);
    // The first output is the yardstick, not kScene itself, whose layout and key order the writer
    // need not repeat. It is taken before the second load, so nothing relies on the first scene
    // afterwards.
    const std::string written = engine::SceneWriter::ToText(scene->RootObjects());
    engine::Scene* again = tw.LoadSceneText(written, "written.json");
    ASSERT_TRUE(again);
    EXPECT_EQ(engine::SceneWriter::ToText(again->RootObjects()), written);
}

TEST(ContentTest, BadContentNamesFileAndPathAndCreatesNothing) {
    // Each case holds one fault, so the reported path can only mean that one. The path leads to
    // the faulty value in the text, with array positions counted from 0, and expected is a
    // fragment of the message, not all of it. Text that is not valid JSON has no such place and is
    // reported at the root.
    struct Case {
        const char* json;
        const char* path;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type",
         "registered component type"},
        {R"({"objects": [{"components": [{"type": "Probe", "lable": "x"}]}]})",
         "/objects/0/components/0/lable", "no field \"lable\""},
        {R"({"objects": [{"components": [{"type": "Everything", "count": "seven"}]}]})",
         "/objects/0/components/0/count", "an integer"},
        {R"({"objects": [{"components": [{"type": "Everything", "v3": [1, 2]}]}]})",
         "/objects/0/components/0/v3", "3-vector"},
        {R"({"objects": [{"components": [{"type": "Everything", "mood": "Sad"}]}]})",
         "/objects/0/components/0/mood", "one of \"Calm\", \"Angry\", \"Asleep\""},
        {R"({"objects": [{"components": [{"type": "Everything", "target": 9}]}]})",
         "/objects/0/components/0/target", "no object has id 9"},
        {R"({"objects": [{"id": 1}, {"id": 2, "components": [{"type": "Everything", "probe": 1}]}]})",
         "/objects/1/components/0/probe", "has the component the field needs"},
        {R"({"objects": [{"id": 1}, {"id": 1}]})", "/objects/1/id", "not used by another object"},
        {R"({"objects": [{"nmae": "x"}]})", "/objects/0/nmae", "no such key"},
        {R"({"objects": [{"layer": 40}]})", "/objects/0/layer", "0 to 31"},
        {R"({"objects": [ {"name": "x"} )", "/", "valid JSON"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Everything", "onFire": [{"object": 1,
            "component": "Probe", "operation": "Bump"}]}]}]})",
         "/objects/0/components/0/onFire", "to have a Probe component"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Probe"}, {"type": "Everything", "onFire": [{"object": 1,
            "component": "Probe", "operation": "Explode"}]}]}]})",
         "/objects/0/components/1/onFire", "an operation of Probe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A new world for each case, so objects left by one bad load could not blur the count of
        // the next.
        TestWorld tw;
        // Counted rather than taken as zero, so the check holds whatever a new TestWorld contains.
        const size_t before = tw.World().ObjectCount();
        const std::string error = tw.LoadSceneTextError(c.json, "bad.json");
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        // The colon closes the path: a message about something deeper, such as /objects/0/layer/1,
        // does not pass for /objects/0/layer.
        EXPECT_NE(error.find(std::string("at ") + c.path + ":"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(tw.World().ObjectCount(), before) << "a failed load leaves nothing behind";
    }
}

TEST(ContentTest, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    TestWorld tw;
    SceneObject& outside = tw.Create("Outside");
    SceneObject& original = tw.Create("Original");
    SceneObject& inner = tw.Create("Inner", &original.GetTransform());
    inner.AddComponent<Probe>()->label = "inner";
    auto* e = original.AddComponent<Everything>();
    e->probe = inner.GetComponent<Probe>();
    e->target = &outside;
    original.GetTransform().SetPosition({4, 0, 0});
    // Building the original has logged calls of its own; they must go, because the log is compared
    // as a whole below.
    core_tests::CallLog().clear();

    SceneObject* copy = engine::Instantiate(original);
    ASSERT_NE(copy, nullptr);
    // The label is part of each log entry. Had Awake run before the fields were copied, the entry
    // would lack the word inner.
    EXPECT_EQ(core_tests::CallLog(), (std::vector<std::string>{"inner:Awake", "inner:OnEnable"}))
        << "the copy is woken before Instantiate returns, with its fields already set";
    auto* copied = copy->GetComponent<Everything>();
    ASSERT_NE(copied, nullptr);
    // The probe was inside the copied tree, so the copy must name its own child's Probe. The
    // target was outside the tree, so it must stay the very same object.
    EXPECT_EQ(copied->probe.Get(),
              copy->GetTransform().GetChild(0).GetObject().GetComponent<Probe>());
    EXPECT_NE(copied->probe.Get(), e->probe.Get());
    EXPECT_EQ(copied->probe->label, "inner");
    EXPECT_EQ(copied->target.Get(), &outside);
    EXPECT_EQ(copy->GetTransform().Position(), glm::vec3(4, 0, 0));

    // Here the position, rotation and parent are given and take the place of the original's (4, 0,
    // 0). The quaternion's first number is w, so this one is no rotation.
    SceneObject* placed =
        engine::Instantiate(original, {0, 1, 0}, glm::quat(1, 0, 0, 0), &outside.GetTransform());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetTransform().Parent(), &outside.GetTransform());
    EXPECT_EQ(placed->GetTransform().Position(), glm::vec3(0, 1, 0));
}

// Several copies: each is a whole, separate copy, as Instantiate makes one.
TEST(ContentTest, InstantiateCopiesMakesSeparateWholeCopies) {
    TestWorld tw;
    SceneObject& outside = tw.Create("Outside");
    SceneObject& original = tw.Create("Original");
    SceneObject& inner = tw.Create("Inner", &original.GetTransform());
    inner.AddComponent<Probe>()->label = "inner";
    auto* e = original.AddComponent<Everything>();
    e->probe = inner.GetComponent<Probe>();
    e->target = &outside;
    original.GetTransform().SetPosition({4, 0, 0});

    // The cast gives both entries one type; a bare nullptr beside a Transform pointer would not
    // compile in this list.
    for (engine::Transform* parent :
         {static_cast<engine::Transform*>(nullptr), &outside.GetTransform()}) {
        SCOPED_TRACE(parent ? "under a parent" : "at the root");
        const std::vector<SceneObject*> copies = engine::InstantiateCopies(original, 2, parent);
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_NE(copies[0], copies[1]);
        for (SceneObject* copy : copies) {
            auto* copied = copy->GetComponent<Everything>();
            ASSERT_NE(copied, nullptr);
            EXPECT_EQ(copied->probe.Get(),
                      copy->GetTransform().GetChild(0).GetObject().GetComponent<Probe>());
            EXPECT_EQ(copied->target.Get(), &outside);
            EXPECT_EQ(copy->GetTransform().Parent(), parent);
            // Under a parent the original's (4, 0, 0) becomes the local position, so where the
            // copy ends up in the world depends on the parent.
            EXPECT_EQ(
                parent ? copy->GetTransform().LocalPosition() : copy->GetTransform().Position(),
                glm::vec3(4, 0, 0));
        }
        // Guards against copies made in one call sharing references, with the second naming the
        // Probe of the first.
        EXPECT_NE(copies[0]->GetComponent<Everything>()->probe.Get(),
                  copies[1]->GetComponent<Everything>()->probe.Get());
    }
    // A count of zero is a valid request and gives an empty list.
    EXPECT_TRUE(engine::InstantiateCopies(original, 0).empty());
}

// Components listed as left out are not copied; the rest of the tree is, references included.
TEST(ContentTest, InstantiateCopiesLeavesOutTheListedComponents) {
    TestWorld tw;
    SceneObject& original = tw.Create("Original");
    original.AddComponent<Probe>()->label = "replaced";
    auto* kept = original.AddComponent<Probe>();
    kept->label = "kept";
    original.AddComponent<Everything>()->probe = kept;
    SceneObject& inner = tw.Create("Inner", &original.GetTransform());
    inner.AddComponent<Probe>()->label = "inner";
    // GetComponent gives the first match, which is the Probe labelled replaced. Components are
    // listed by address, not by type, so the other two Probes of the tree are still copied.
    const std::vector<const engine::Component*> leftOut = {original.GetComponent<Probe>()};

    const std::vector<SceneObject*> copies =
        engine::InstantiateCopies(original, 2, nullptr, leftOut);
    ASSERT_EQ(copies.size(), 2u);
    for (SceneObject* copy : copies) {
        const std::vector<Probe*> probes = copy->GetComponents<Probe>();
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0]->label, "kept");
        // The kept Probe is second on the original but first on the copy. A reference carried over
        // by position would miss it, so it has to follow the component itself.
        EXPECT_EQ(copy->GetComponent<Everything>()->probe.Get(), probes[0]);
        EXPECT_EQ(copy->GetTransform().GetChild(0).GetObject().GetComponent<Probe>()->label,
                  "inner");
    }
    // Leaving a component out affects the copies alone; the original still has both Probes.
    EXPECT_EQ(original.GetComponents<Probe>().size(), 2u);
}

// The copy a scene file of the original builds, placed as Instantiate places its copy.
SceneObject* CopyThroughSceneFile(engine::World& world, SceneObject& original) {
    const engine::Value written = engine::SceneWriter::ToValue({&original}, true);
    engine::SceneDesc desc;
    // FromValue, like Build below, returns something that tests true on failure, so a null result
    // here means the text could not be read or built.
    if (engine::SceneFile::FromValue(written, "copy", desc)) return nullptr;
    // Only one object is written, so the first description is the root. Its pose is set from the
    // original directly, because a rotation that went through the text's Euler degrees may come
    // back with different bits.
    desc.objects.front().position = original.GetTransform().Position();
    desc.objects.front().rotation = original.GetTransform().Rotation();
    std::vector<SceneObject*> roots;
    if (engine::SceneBuilder::Build(world, desc, world.Scenes().ActiveScene(), nullptr, &roots))
        return nullptr;
    return roots.front();
}

// Stricter than ==, which takes 0.0 and -0.0 as equal; comparing the bytes tells them apart.
bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Instantiate copies object to object; what it makes must be what the scene file made, down to
// the rotations' bits, with references into the tree on the copies.
TEST(ContentTest, InstantiateBuildsWhatTheOriginalsSceneFileBuilds) {
    TestWorld tw;
    ASSERT_TRUE(tw.LoadSceneText(kScene));
    SceneObject& outside = tw.Create("Outside");
    auto* outsideProbe = outside.AddComponent<Probe>();
    SceneObject& hub = *tw.World().FindObject("Hub");
    SceneObject& child = *tw.World().FindObject("Hub/Child");
    // A rotation the file's Euler degrees do not give back bit for bit.
    const glm::quat odd = glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 2, 3)));
    // Checks the premise: if this rotation survived the trip through Euler degrees unchanged, the
    // comparisons of bits below would prove nothing about rounding.
    ASSERT_FALSE(
        SameBits(engine::Transform::EulerToQuat(engine::Transform::QuatToEuler(odd)), odd));
    child.GetTransform().SetLocalRotation(odd);
    auto* e = hub.GetComponent<Everything>();
    e->turn = odd;
    // One reference into the tree and one out of it, both held within a list of structures, where
    // remapping has to reach them too.
    e->leashes = {{child.GetComponent<Probe>(), 2.5f}, {outsideProbe, 4.0f}};

    SceneObject* viaFile = CopyThroughSceneFile(tw.World(), hub);
    SceneObject* direct = engine::Instantiate(hub);
    ASSERT_NE(viaFile, nullptr);
    ASSERT_NE(direct, nullptr);
    // Compares names, fields and references in one go. Text may hide small differences in
    // rotation, so those are compared bit by bit afterwards.
    EXPECT_EQ(engine::SceneWriter::ToText({direct}), engine::SceneWriter::ToText({viaFile}));
    EXPECT_TRUE(SameBits(direct->GetTransform().Rotation(), viaFile->GetTransform().Rotation()));
    const engine::Transform& directChild = direct->GetTransform().GetChild(0);
    // The child is held against the copy made through the file, not against the original's
    // rotation: the two ways of copying have to agree with each other.
    EXPECT_TRUE(
        SameBits(directChild.LocalRotation(), viaFile->GetTransform().GetChild(0).LocalRotation()));
    auto* copied = direct->GetComponent<Everything>();
    EXPECT_TRUE(SameBits(copied->turn, viaFile->GetComponent<Everything>()->turn));
    ASSERT_EQ(copied->leashes.size(), 2u);
    EXPECT_EQ(copied->leashes[0].probe.Get(), directChild.GetObject().GetComponent<Probe>());
    EXPECT_EQ(copied->leashes[1].probe.Get(), outsideProbe);
    EXPECT_EQ(copied->target.Get(), &directChild.GetObject());
    EXPECT_FALSE(copied->probe->Enabled());

    core_tests::CallLog().clear();
    copied->Fire();
    EXPECT_EQ(copied->probe->counter, 5) << "the wired listener calls the copy's probe";
    // The original's counter stays 0, so the listener's target was remapped along with the
    // ordinary references.
    EXPECT_EQ(e->probe->counter, 0);
}

// A reference to the second of two components of one type names the copy of that second one
// (inside the copied tree) or that second one itself (outside it).
TEST(ContentTest, InstantiateKeepsAReferenceOnTheComponentItNamed) {
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside the copied tree" : "outside it");
        TestWorld tw;
        SceneObject& original = tw.Create("Original");
        // The holder is either part of the tree to be copied or a separate object; the reference
        // to its second Probe is set up the same way in both cases.
        SceneObject& holder =
            inside ? tw.Create("Inner", &original.GetTransform()) : tw.Create("Outside");
        holder.AddComponent<Probe>()->label = "first";
        auto* second = holder.AddComponent<Probe>();
        second->label = "second";
        original.AddComponent<Everything>()->probe = second;

        SceneObject* copy = engine::Instantiate(original);
        ASSERT_NE(copy, nullptr);
        Probe* named = copy->GetComponent<Everything>()->probe.Get();
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->label, "second");
        // Inside the tree the reference must name a new Probe, outside it the same one as before.
        // The label check alone could not tell the copy from the original.
        EXPECT_EQ(named == second, !inside);
    }
}

TEST(ContentTest, InvokeCallsTheFirstLiveComponentOrReportsWhyNot) {
    TestWorld tw;
    ASSERT_TRUE(tw.LoadSceneText(kScene));
    // Bad JSON is reported as a failure here but does not stop the test; the caller then gets
    // whatever the value holds.
    auto spec = [](const char* json) {
        engine::Value v;
        std::string error;
        EXPECT_TRUE(engine::Value::FromJson(json, v, error)) << error;
        return v;
    };
    // Without an object the component is looked for in the whole world; the next call names Hub
    // and so looks only there.
    EXPECT_TRUE(engine::InvokeFromValue(
        tw.World(), spec(R"({"component": "Everything", "operation": "SetCount", "args": [42]})")));
    EXPECT_EQ(tw.World().FindFirst<Everything>()->count, 42);
    EXPECT_TRUE(engine::InvokeFromValue(
        tw.World(),
        spec(
            R"({"component": "Everything", "operation": "SetText", "args": ["yo"], "object": "Hub"})")));
    EXPECT_EQ(tw.World().FindFirst<Everything>()->text, "yo");

    // Each row fails for its own reason: a disabled component, an unknown type, an unknown
    // operation, an argument of the wrong type, a missing argument and a missing object. The first
    // row must stay first, since its reason is checked below. It also shows the contrast with
    // wired events, which do reach that disabled Probe.
    const char* failing[] = {
        R"({"component": "Probe", "operation": "Bump"})",  // the only Probe is disabled
        R"({"component": "Nope", "operation": "Bump"})",
        R"({"component": "Everything", "operation": "Nope"})",
        R"({"component": "Everything", "operation": "SetCount", "args": ["x"]})",
        R"({"component": "Everything", "operation": "SetCount", "args": []})",
        R"({"component": "Everything", "operation": "Fire", "object": "Hub/Missing"})",
    };
    for (const char* f : failing) EXPECT_FALSE(engine::InvokeFromValue(tw.World(), spec(f))) << f;
    auto failures = tw.Events("invoke_failed");
    // One event for each failed call and none for the two that succeeded.
    ASSERT_EQ(failures.size(), std::size(failing));
    EXPECT_NE(failures[0].Find("reason")->AsString().find("no live Probe"), std::string::npos);
}

TEST(ContentTest, WiredListenersReceiveRaisedReferencesUntilTheTargetDies) {
    TestWorld tw;
    ASSERT_TRUE(tw.LoadSceneText(R"({"objects": [
      {"id": 1, "name": "Relay", "components": [{"type": "RefRelay",
        "onHit": [{"object": 2, "component": "RefRelay", "operation": "Take"}]}]},
      {"id": 2, "name": "Listener", "components": [{"type": "RefRelay"}]},
      {"id": 3, "name": "Target", "components": [{"type": "Probe", "label": "first"},
                                                  {"type": "Probe", "label": "second"}]}]})"));
    auto* relay = tw.World().FindObject("Relay")->GetComponent<core_tests::RefRelay>();
    auto* listener = tw.World().FindObject("Listener")->GetComponent<core_tests::RefRelay>();
    SceneObject* target = tw.World().FindObject("Target");
    auto probes = target->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);

    // The second Probe is raised on purpose: a listener that was handed just the object and looked
    // up a Probe there would get the first.
    relay->onHit.Invoke(probes[1], 42.5f);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->received.Get(), probes[1]) << "exactly the raised component";
    EXPECT_FLOAT_EQ(listener->amount, 42.5f);

    // The Ref is made while the Probe is alive. Destroying the target leaves the plain pointers in
    // probes dangling, so from there on only the Ref may be used.
    engine::Ref<Probe> doomed = probes[0];
    tw.World().DestroyImmediate(*target);
    relay->onHit.Invoke(doomed, 1.0f);
    EXPECT_EQ(listener->calls, 2) << "still called";
    EXPECT_EQ(listener->received.Get(), nullptr) << "a dead target reads as an empty Ref";
    relay->onHit.Invoke(nullptr, 2.0f);
    EXPECT_EQ(listener->calls, 3);
    // The received reference was already empty, so the new amount, along with the count, is what
    // shows that this call arrived.
    EXPECT_FLOAT_EQ(listener->amount, 2.0f);

    // With args in the text, fixed values replace the raised ones, and they are checked when the
    // scene loads, before any event is raised. Here true stands where Take expects a reference.
    const std::string error = tw.LoadSceneTextError(R"({"objects": [{"id": 1, "components": [
      {"type": "RefRelay", "onHit": [{"object": 1, "component": "RefRelay", "operation": "Take",
        "args": [true, 1]}]}]}]})",
                                                    "bad.json");
    EXPECT_NE(error.find("argument 0 to be a reference"), std::string::npos)
        << "Ref arguments are checked too: " << error;
}

}  // namespace
