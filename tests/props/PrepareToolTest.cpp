// End to end: bladeline-slice --prepare on scene files written to a temporary folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Value.h"

namespace fs = std::filesystem;

namespace {

// Runs the real command-line tool as a child process and judges it by its exit code, its printed
// output and the bytes left on disk. Each test writes a scene file into its own folder, calls
// Prepare, and then reads the files back. This scene offers a tree that can be prepared, nested
// under a parent so that it needs a path, and a crate made from a template, which must be refused
// or left as it was. Success gives exit code 0 and bad input gives 2.
const char* kScene = R"({
  "objects": [
    {"id": 1, "name": "Props", "children": [
      {"id": 2, "name": "Tree", "position": [1, 0, 2],
       "components": [
         {"type": "MeshRenderer", "mesh": "box", "materials": [{"color": "#3C8D2F"}]},
         {"type": "SliceableCollider"},
         {"type": "GenerateSlicable", "mat": {"color": "#F4E7C0"}}]}]},
    {"id": 3, "name": "Crate", "template": "prop_crate", "position": [4, 0, 0]}
  ]
})";

class PrepareToolTest : public testing::Test {
protected:
    // The process id and test name keep parallel runs apart; clearing the folder first removes
    // leftovers of an earlier process with the same id.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("bladeline-prepare-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        scene = dir / "scene.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode on both reading and writing keeps the comparisons byte for byte.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool starts.
    void Write(const std::string& text) { std::ofstream(scene, std::ios::binary) << text; }

    // Runs the tool; its exit code, with stdout and stderr in `output`.
    int Prepare(const std::string& arguments) {
        const fs::path log = dir / "output.txt";
        // The line goes through a shell, so callers must quote special characters: an unquoted
        // #F4E7C0 would start a shell comment and be dropped.
        const std::string command = std::string(BLADELINE_SLICE_EXE) + " --prepare " +
                                    scene.string() + " " + arguments + " > " + log.string() +
                                    " 2>&1";
        const int status = std::system(command.c_str());
        output = Read(log);
        // system() returns a wait status, not the exit code; -1 stands for a tool that did not
        // exit normally, such as one ended by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The component types of the first object named `name` in the scene file, in order.
    std::vector<std::string> Types(const std::string& name) {
        engine::Value doc;
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(engine::Value::FromJson(Read(scene), doc, error)) << error;
        std::vector<std::string> types;
        // The lookup is fixed to the first child of the first object; `name` only checks that this
        // is the object meant.
        const engine::Value& tree =
            doc.Find("objects")->AsArray()[0].Find("children")->AsArray()[0];
        EXPECT_EQ(tree.Find("name")->AsString(), name);
        for (const engine::Value& c : tree.Find("components")->AsArray())
            types.push_back(c.Find("type")->AsString());
        return types;
    }

    fs::path dir, scene;
    std::string output;
};

TEST_F(PrepareToolTest, PreparesAnObjectOnceKeepsThePreviousFileAndThenHasNothingToAdd) {
    Write(kScene);
    ASSERT_EQ(Prepare("Props/Tree"), 0) << output;
    EXPECT_NE(output.find("added RigidBody, MassFixer, ForceReapplier, SecondJointRemover, "
                          "ObjectSlicer, BoxCollider; removed SliceableCollider, "
                          "GenerateSlicable"),
              std::string::npos)
        << output;
    // The backup holds the text from before the run, unchanged.
    EXPECT_EQ(Read(dir / "scene.json.bak"), kScene);
    EXPECT_EQ(Types("Tree"),
              (std::vector<std::string>{"MeshRenderer", "RigidBody", "MassFixer", "ForceReapplier",
                                        "SecondJointRemover", "ObjectSlicer", "BoxCollider"}));
    const std::string prepared = Read(scene);
    // The cut colour moves from the removed GenerateSlicable to the slicer, so it is not lost with
    // its component.
    EXPECT_NE(prepared.find(R"("defaultCutMaterial": {"color": "#F4E7C0"})"), std::string::npos)
        << prepared;
    EXPECT_NE(prepared.find(R"("template": "prop_crate")"), std::string::npos);  // left as it was

    // The prepared object reads, and a second run finds nothing to do.
    ASSERT_EQ(Prepare("2 --mat '#F4E7C0'"), 0) << output;
    EXPECT_NE(output.find("unchanged"), std::string::npos) << output;
    // The second run names the object by id and passes the colour it already has, so not a byte
    // may change.
    EXPECT_EQ(Read(scene), prepared);
}

TEST_F(PrepareToolTest, BadInputIsReportedAndTheFileIsLeftAlone) {
    struct Case {
        const char* name;
        std::string text;
        std::string arguments;
        std::string message;
    };
    // The faults lie at different stages: parsing, component types, finding the object, the kind
    // of object, and the options. The unknown component is reported by its path within the
    // document.
    const Case cases[] = {
        {"not JSON", R"({"objects": [ {"id": 1,)", "Tree", "not JSON"},
        {"an unknown component", R"({"objects": [{"id": 1, "name": "Tree",
           "components": [{"type": "Sliceabel"}]}]})",
         "Tree", "/objects/0/components/0"},
        {"no such object", kScene, "Props/Bush", "no object 'Props/Bush'"},
        {"a template instance", kScene, "Crate", "template"},
        {"a bad colour", kScene, "Props/Tree --mat pink", "--mat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly written file, so no case depends on the one before.
        Write(c.text);
        EXPECT_EQ(Prepare(c.arguments), 2) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(Read(scene), c.text);
        // The folder is shared by all the cases, so a backup made by any of them would show up
        // here.
        EXPECT_FALSE(fs::exists(dir / "scene.json.bak"));
    }
}

}  // namespace
