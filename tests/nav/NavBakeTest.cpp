// Baked navigation meshes: a mesh baked for a level's build input is read back instead of built
// and gives the same paths; a bake of other input, or a damaged file, is passed over and the mesh
// is built as before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/nav/NavBakeStore.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A floor with a wall across it; `wallX` moves the wall (another build input).
std::string Level(int wallX) {
    // wallX lands in the wall's x position. The wall is 12 wide, so 0 covers x from -6 to 6 and 3
    // covers x from -3 to 9; nothing else in the text changes.
    return R"({"objects": [
  {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSettings", "agentRadius": 0.4}]},
  {"id": 2, "name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"id": 3, "name": "Wall", "position": [)" +
           std::to_string(wallX) +
           R"(, 1, 0], "components": [{"type": "BoxCollider", "size": [12, 2, 1]}]}
]})";
}

// One world whose content root is `content`; it loads the level at once.
struct NavWorld {
    NavWorld(const fs::path& content, int wallX, bool bake) : tw(content.string()) {
        // The layer table is shared by the whole process, so it is put back to its defaults before
        // each world is set up.
        PhysicsLayers::Current().Reset();
        tw.World().AddSystem<PhysicsSystem>(tw.World());
        nav = &tw.World().AddSystem<NavSystem>(tw.World());
        // The bake folder has to be set before the scene text is loaded, because loading is what
        // makes the mesh. A reading world gets no folder and has to find the bake through its
        // content root.
        if (bake) nav->SetBakeFolder(NavBakeStore::FolderIn(content.string()));
        tw.LoadSceneText(Level(wallX), "level.json");
    }
    bool Baked() const {
        // Looks at the latest build event. With no event at all the answer is false, so callers
        // also check Mesh() to tell "built" from "nothing there".
        const auto built = tw.Events("navmesh_built");
        return !built.empty() && built.back().Find("baked")->AsBool();
    }
    testing_support::TestWorld tw;
    // Points at the system held by tw's world, so it is good for as long as tw is.
    NavSystem* nav = nullptr;
};

class NavBakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on side by side out of each other's folder, and the
        // removal below clears what a broken-off run with the same id left.
        content = fs::temp_directory_path() / ("bladeline-navbake-" + std::to_string(::getpid()));
        fs::remove_all(content);
        fs::create_directories(content);
    }
    void TearDown() override { fs::remove_all(content); }
    std::vector<fs::path> BakedFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(NavBakeStore::FolderIn(content.string())))
            out.push_back(e.path());
        return out;
    }
    fs::path content;
};

}  // namespace

TEST_F(NavBakeTest, ABakedMeshIsReadInsteadOfBuiltAndWalksTheSame) {
    // The baking world stays alive through the test so that its mesh can be compared with the one
    // read back.
    NavWorld baking(content, 0, true);
    ASSERT_NE(baking.nav->Mesh(), nullptr);
    EXPECT_FALSE(baking.Baked()) << "the bake run builds";
    ASSERT_EQ(BakedFiles().size(), 1u);

    NavWorld reading(content, 0, false);
    ASSERT_NE(reading.nav->Mesh(), nullptr);
    EXPECT_TRUE(reading.Baked());
    EXPECT_EQ(reading.nav->Mesh()->Data(), baking.nav->Mesh()->Data());
    // The two ends lie on opposite sides of the wall, so the paths compared have to bend round it.
    EXPECT_EQ(reading.nav->Mesh()->FindPath({0, 0, -5}, {0, 0, 5}),
              baking.nav->Mesh()->FindPath({0, 0, -5}, {0, 0, 5}));
}

TEST_F(NavBakeTest, ABakeOfOtherInputOrADamagedFileIsPassedOverAndTheMeshBuilt) {
    { NavWorld baking(content, 0, true); }
    // The world above is gone by now, so the file is complete. at(0) throws if nothing was baked,
    // which fails the test instead of damaging a file that does not exist.
    const fs::path file = BakedFiles().at(0);
    {
        NavWorld moved(content, 3, false);
        EXPECT_FALSE(moved.Baked()) << "the wall moved: another input";
        EXPECT_NE(moved.nav->Mesh(), nullptr);
    }
    struct Damage {
        const char* what;
        void (*apply)(const fs::path&);
    } damages[] = {
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"a byte changed",
         [](const fs::path& p) {
             // Opening for both reading and writing keeps the contents, so one byte changes, the
             // fifth from the end, and the file's size stays as it was.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(fs::file_size(p) - 5));
             f.put('\x5a');
         }},
        {"emptied", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        { NavWorld baking(content, 0, true); }  // a sound bake again
        // The path was taken once, before the loop. This relies on the same input being baked to
        // the same file name each round.
        d.apply(file);
        NavWorld reading(content, 0, false);
        EXPECT_FALSE(reading.Baked());
        ASSERT_NE(reading.nav->Mesh(), nullptr) << "built instead";
    }
}
