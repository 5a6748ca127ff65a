/*
 * Loads small JSON scenes and templates from a temporary directory and checks what reaches the
 * world. SetUp writes a default set of files, and a test may overwrite some before it loads them.
 * Loading goes two ways: LoadNow returns the scene or null at once, while LoadSceneAdditive and
 * UnloadScene queue requests that a later tw.Step() carries out in order. LoadBuildIndex has to
 * come first where a test names scenes by build index. Probe's call log and the counts in
 * CountsProbesAtAwake are static state, so they are cleared before a test relies on them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Instantiate.h"
#include "tests/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using core_tests::Probe;
using testing_support::TestWorld;

namespace {

// Counts the probes alive when it wakes, to show what a load sees.
struct CountsProbesAtAwake : engine::Behaviour {
    // Shared by every instance and kept between tests in one process, so SetUp clears it.
    static inline std::vector<size_t> seen;
    void Awake() override { seen.push_back(GetObject().GetWorld().FindAll<Probe>(true).size()); }
};

}  // namespace

// Lets scene files create the component by this name, as two.json does. The body is empty because
// the type has no fields to read from a file.
BL_REGISTER_COMPONENT(CountsProbesAtAwake, t) {}

namespace {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's files.
        root = fs::temp_directory_path() /
               ("bladeline-scenes-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left. A path that does not
        // exist is not an error for remove_all.
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "templates");
        // The position in this list is the build index: boot is 0, one is 1, two is 2.
        Write("scenes/index.json", R"({"scenes": ["boot.json", "one.json", "two.json"]})");
        Write("scenes/boot.json", R"({"objects": [{"name": "Boot"}]})");
        Write(
            "scenes/one.json",
            R"({"objects": [{"name": "One", "components": [{"type": "Probe", "label": "one"}]}]})");
        Write("scenes/two.json",
              R"({"objects": [{"name": "Two", "components": [{"type": "CountsProbesAtAwake"},
              {"type": "Probe", "label": "two"}]}]})");
        // The target is an id within this file: 2 is the child Tip.
        Write("templates/arrow.json",
              R"({"objects": [{"id": 1, "name": "Arrow", "children": [{"id": 2, "name": "Tip"}],
              "components": [{"type": "Everything", "target": 2}]}]})");
        CountsProbesAtAwake::seen.clear();
    }
    void TearDown() override { fs::remove_all(root); }
    // Replaces a file that already exists, which is how tests swap in their own scene. The
    // temporary stream closes at the end of the statement, so the text is on disk before the next
    // load. The directory must exist already.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel) << text;
    }
    fs::path root;
};

TEST_F(SceneTest, QueuedRequestsRunInOrderSoAnUnloadPrecedesTheNextLoad) {
    TestWorld tw(root.string());
    auto& scenes = tw.World().Scenes();
    ASSERT_TRUE(scenes.LoadBuildIndex());
    ASSERT_TRUE(scenes.LoadNow(scenes.PathForBuildIndex(0), 0));
    scenes.LoadSceneAdditive(1);
    EXPECT_EQ(scenes.GetSceneByBuildIndex(1), nullptr) << "a request, not a load";
    tw.Step();
    ASSERT_NE(scenes.GetSceneByBuildIndex(1), nullptr);

    // Both requests run in the same step. Were the load to run first, scene two's component would
    // count two probes at Awake, its own and scene one's; the expected count is 1.
    scenes.UnloadScene(1);
    scenes.LoadSceneAdditive(2);
    tw.Step();
    EXPECT_EQ(scenes.GetSceneByBuildIndex(1), nullptr);
    ASSERT_NE(scenes.GetSceneByBuildIndex(2), nullptr);
    EXPECT_EQ(CountsProbesAtAwake::seen, std::vector<size_t>{1})
        << "scene one's probe was gone before two loaded";

    std::vector<std::string> order;
    // Events without an index field are skipped. The others become the event name followed by the
    // build index, such as scene_loaded0, so one comparison checks both kind and order.
    for (const auto& e : tw.Events())
        if (const auto* index = e.Find("index"))
            order.push_back(e.Find("event")->AsString() + std::to_string(index->AsInt()));
    EXPECT_EQ(order, (std::vector<std::string>{"scene_loaded0", "scene_loaded1", "scene_unloaded1",
                                               "scene_loaded2"}));
}

TEST_F(SceneTest, LoadedObjectsStartBeforeTheirFirstUpdate) {
    TestWorld tw(root.string());
    auto& scenes = tw.World().Scenes();
    ASSERT_TRUE(scenes.LoadBuildIndex());
    core_tests::CallLog().clear();
    scenes.LoadSceneAdditive(1);
    tw.Step();  // loaded after LateUpdate: woken now
    EXPECT_EQ(core_tests::CallLog(), (std::vector<std::string>{"one:Awake", "one:OnEnable"}));
    tw.Step();
    // Entries 0 and 1 are the Awake and OnEnable of the step before, so entry 2 is the first call
    // made in this one.
    EXPECT_EQ(core_tests::CallLog()[2], "one:Start");
}

TEST_F(SceneTest, ObjectsKeptAcrossLoadsSurviveTheUnload) {
    TestWorld tw(root.string());
    auto& scenes = tw.World().Scenes();
    ASSERT_TRUE(scenes.LoadBuildIndex());
    engine::Scene* one = scenes.LoadNow(scenes.PathForBuildIndex(1), 1);
    ASSERT_TRUE(one);
    engine::SceneObject* kept = one->RootObjects().front();
    // Has to happen before the step that runs the unload, which would otherwise take the object
    // with its scene.
    tw.World().KeepAcrossLoads(*kept);
    engine::Ref<engine::SceneObject> ref(kept);
    scenes.UnloadScene(1);
    tw.Step();
    EXPECT_TRUE(ref);
    EXPECT_EQ(tw.World().FindAll<Probe>().size(), 1u);
}

TEST_F(SceneTest, ABrokenSceneIsAFatalErrorNamingTheFile) {
    // The label is a number where the component reads a string. The file still parses as JSON, so
    // the error can name the exact field.
    Write("scenes/one.json", R"({"objects": [{"components": [{"type": "Probe", "label": 3}]}]})");
    TestWorld tw(root.string());
    auto& scenes = tw.World().Scenes();
    ASSERT_TRUE(scenes.LoadBuildIndex());
    scenes.LoadSceneAdditive(1);
    tw.Step();
    // A queued load has no caller to return null to, so its failure is read from the world
    // instead.
    ASSERT_TRUE(tw.World().HasFatalError());
    EXPECT_NE(tw.World().FatalError()->file.find("one.json"), std::string::npos);
    EXPECT_EQ(tw.World().FatalError()->path, "/objects/0/components/0/label");
    EXPECT_EQ(scenes.GetSceneByBuildIndex(1), nullptr);
}

TEST_F(SceneTest, TemplatesAreCopiedWithTheirOwnReferences) {
    TestWorld tw(root.string());
    engine::SceneObject* a = engine::InstantiateTemplate("arrow");
    engine::SceneObject* b = engine::InstantiateTemplate("arrow");
    ASSERT_TRUE(a && b);
    auto* ea = a->GetComponent<core_tests::Everything>();
    auto* eb = b->GetComponent<core_tests::Everything>();
    // Both instances come from a file where the target is id 2, yet each one points at its own
    // Tip. A reference shared between copies would fail one of these two checks.
    EXPECT_EQ(ea->target.Get(), &a->GetTransform().GetChild(0).GetObject());
    EXPECT_EQ(eb->target.Get(), &b->GetTransform().GetChild(0).GetObject());
    EXPECT_EQ(engine::InstantiateTemplate("missing"), nullptr);
    // SetUp did write a boot.json in the scenes directory, so this null is not explained by a
    // missing file.
    EXPECT_EQ(engine::InstantiateTemplate("../scenes/boot"), nullptr);
}

TEST_F(SceneTest, SceneFilesCanPlaceTemplates) {
    // The instance's id stands for the root of the copied template, so the second object can refer
    // to it by 1. Name and position given here replace those of the template's root.
    Write("scenes/one.json",
          R"({"objects": [{"id": 1, "template": "arrow", "name": "Shot", "position": [0, 2, 0]},
        {"id": 2, "components": [{"type": "Everything", "target": 1}]}]})");
    TestWorld tw(root.string());
    auto& scenes = tw.World().Scenes();
    ASSERT_TRUE(scenes.LoadBuildIndex());
    ASSERT_TRUE(scenes.LoadNow(scenes.PathForBuildIndex(1), 1)) << scenes.LastError()->ToString();
    engine::SceneObject* shot = tw.World().FindObject("Shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetTransform().Position(), glm::vec3(0, 2, 0));
    auto all = tw.World().FindAll<core_tests::Everything>();
    ASSERT_EQ(all.size(), 2u);
    // The first entry is the arrow's own component and the second belongs to the object with id 2.
    EXPECT_EQ(all[1]->target.Get(), shot);
}

TEST_F(SceneTest, TemplateInstancesOverrideComponentFields) {
    // Ids belong to the file they are written in. Here 2 is Body, while in the scene below 2 is
    // the second guard; the plain guard's target must still be its own Body.
    Write("templates/guard.json",
          R"({"objects": [{"id": 1, "name": "Guard", "components": [
                {"type": "Everything", "count": 1, "speed": 2, "text": "kept", "target": 2}],
              "children": [{"id": 2, "name": "Body", "children": [{"name": "Head",
                "components": [{"type": "Probe", "label": "head"}]}]}]}]})");
    // An override is matched by component type, on the template's root or on the descendant that
    // the child path names. Fields left out keep the template's values: the first guard gets count
    // 5 but stays at speed 2.
    Write("scenes/one.json",
          R"({"objects": [
        {"id": 1, "template": "guard", "position": [3, 0, 0], "components": [
          {"type": "Everything", "count": 5, "target": 9},
          {"type": "Probe", "child": "Body/Head", "label": "helmet", "enabled": false}]},
        {"id": 2, "template": "guard"},
        {"id": 9, "name": "Goal"}]})");
    TestWorld tw(root.string());
    auto& scenes = tw.World().Scenes();
    ASSERT_TRUE(scenes.LoadBuildIndex());
    ASSERT_TRUE(scenes.LoadNow(scenes.PathForBuildIndex(1), 1)) << scenes.LastError()->ToString();
    auto guards = tw.World().FindAll<core_tests::Everything>();
    ASSERT_EQ(guards.size(), 2u);
    auto* changed = guards[0];
    auto* plain = guards[1];
    EXPECT_EQ(changed->count, 5);
    EXPECT_FLOAT_EQ(changed->speed, 2.0f)
        << "fields the instance does not name keep the template's";
    EXPECT_EQ(changed->text, "kept");
    EXPECT_EQ(changed->target.Get(), tw.World().FindObject("Goal"))
        << "an override's reference names an object of the instance's file";
    auto* helmet = changed->GetTransform().Find("Body/Head")->GetObject().GetComponent<Probe>();
    EXPECT_EQ(helmet->label, "helmet");
    EXPECT_FALSE(helmet->Enabled());
    EXPECT_EQ(plain->count, 1) << "other instances keep the template's values";
    EXPECT_EQ(plain->target.Get(), &plain->GetTransform().Find("Body")->GetObject());
    EXPECT_TRUE(
        plain->GetTransform().Find("Body/Head")->GetObject().GetComponent<Probe>()->Enabled());
}

TEST_F(SceneTest, BadTemplateOverridesNameFileAndPath) {
    Write("templates/guard.json",
          R"({"objects": [{"name": "Guard", "components": [{"type": "Everything"}],
              "children": [{"name": "Body"}]}]})");
    // Holds the JSON of one bad override, the path the error must give and a part of its message.
    // The path leads to the field at fault, or to the type when the object has no such component.
    struct Case {
        const char* instance;
        const char* path;
        const char* expected;
    } cases[] = {
        {R"({"type": "Probe", "label": "x"})", "/objects/0/components/0/type",
         "a component type of the template's root (it has no Probe)"},
        {R"({"type": "Everything", "cuont": 1})", "/objects/0/components/0/cuont",
         "no field \"cuont\""},
        {R"({"type": "Everything", "count": "many"})", "/objects/0/components/0/count",
         "an integer"},
        {R"({"type": "Everything", "target": 7})", "/objects/0/components/0/target",
         "no object has id 7"},
        {R"({"type": "Probe", "child": "Body/Hat"})", "/objects/0/components/0/child",
         "no \"Body/Hat\""},
        {R"({"type": "Probe", "child": "Body"})", "/objects/0/components/0/type",
         "template's \"Body\" (it has no Probe)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instance);
        // Rewritten for each case before a new world loads it, so no case sees the scene or the
        // error of the one before.
        Write("scenes/one.json",
              std::string(R"({"objects": [{"template": "guard", "components": [)") + c.instance +
                  "]}]}");
        TestWorld tw(root.string());
        auto& scenes = tw.World().Scenes();
        ASSERT_TRUE(scenes.LoadBuildIndex());
        EXPECT_EQ(scenes.LoadNow(scenes.PathForBuildIndex(1), 1), nullptr);
        const std::string error = scenes.LastError()->ToString();
        EXPECT_NE(error.find("one.json"), std::string::npos) << error;
        // The colon after the path makes the match exact at its end: a longer path that merely
        // begins the same way does not pass.
        EXPECT_NE(error.find(std::string("at ") + c.path + ":"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
