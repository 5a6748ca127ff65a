// End-to-end: the bladeline-slice tool on OBJ files written by the test, read through its exit
// code, its output and the files it writes.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/slice/MeshChecks.h"
#include "tests/slice/SliceTestMeshes.h"
#include "tests/support/TraceText.h"
#include "tools/slice/ObjFile.h"

namespace fs = std::filesystem;

namespace {

// OBJ text of a mesh, every corner v/vt/vn; with `relative` the indices count back from the end.
std::string ToObj(const engine::MeshData& mesh, bool relative) {
    std::string text = "# written by the test\no part\n";
    // fmt's plain {} prints the shortest text that reads back as the same float, so vertices that
    // coincide in the mesh still coincide in the file.
    for (const glm::vec3& p : mesh.positions) text += fmt::format("v {} {} {}\n", p.x, p.y, p.z);
    for (const glm::vec2& t : mesh.uvs) text += fmt::format("vt {} {}\n", t.x, t.y);
    for (const glm::vec3& n : mesh.normals) text += fmt::format("vn {} {} {}\n", n.x, n.y, n.z);
    const long count = static_cast<long>(mesh.positions.size());
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        text += "f";
        for (int k = 0; k < 3; ++k) {
            // All vertices are written before the first face, so the count is final. With 4
            // vertices, index 0 becomes -4 or 1, and index 3 becomes -1 or 4. One number serves v,
            // vt and vn because the mesh must have one UV and one normal for each position.
            const long index = relative ? static_cast<long>(mesh.indices[i + k]) - count
                                        : static_cast<long>(mesh.indices[i + k]) + 1;
            text += fmt::format(" {0}/{0}/{0}", index);
        }
        text += "\n";
    }
    return text;
}

// What the tool reports about one side of the cut. The defaults are what a test sees when the line
// isn't found.
struct Half {
    size_t triangles = 0;
    bool closed = false;
    double volume = 0;
};

// Gives each test its own directory, and keeps the latest run's output in `out` and `err` for the
// checks that follow.
class SliceToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests apart when several processes run at once.
        // Clearing the directory first removes leftovers of an earlier process that had the same
        // id.
        dir = fs::temp_directory_path() /
              fmt::format("bladeline-slice-{}-{}", ::getpid(),
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool is started. An existing file of that name is replaced.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }

    // Runs the tool with `args`; returns the exit code and fills `out` and `err`.
    int Run(const std::string& args) {
        // The line goes through the shell, and `args` is inserted as it stands, so callers must
        // quote the paths in it. Each run overwrites both capture files.
        const std::string command =
            fmt::format("\"{}\" {} >\"{}\" 2>\"{}\"", BLADELINE_SLICE_EXE, args,
                        (dir / "out.txt").string(), (dir / "err.txt").string());
        const int status = std::system(command.c_str());
        out = test_support::ReadTextFile(dir / "out.txt");
        err = test_support::ReadTextFile(dir / "err.txt");
        // std::system returns a wait status, not an exit code, so it has to be unpacked. If there
        // was no normal exit the result is -1, which no expected code equals.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The figures printed for one side.
    Half Printed(const std::string& side) const {
        // Matches text such as "negative: 12 triangles, closed: yes, volume: 0.5". `side` becomes
        // part of the pattern, so it must be a plain word.
        const std::regex line(side + R"(: (\d+) triangles, closed: (yes|no), volume: (\S+))");
        std::smatch match;
        Half half;
        if (!std::regex_search(out, match, line)) {
            // The ASSERT macros need a function returning void, so this records the failure and
            // hands back the zeroed figures; the caller's test goes on.
            ADD_FAILURE() << "no line for " << side << " in: " << out;
            return half;
        }
        half.triangles = std::stoul(match[1]);
        half.closed = match[2] == "yes";
        half.volume = std::stod(match[3]);
        return half;
    }

    fs::path dir;
    std::string out, err;
};

// Each mesh is cut through the real command line, then the printed figures are compared with the
// files read back, and the two volumes with that of the whole.
TEST_F(SliceToolTest, CutsMeshFilesIntoClosedHalvesWhoseVolumesAddUp) {
    struct Case {
        std::string name;
        engine::MeshData mesh;
        bool relative;
        std::string plane;
    };
    // The planes are chosen for the shape of the cut. Through its axis, the torus gives two
    // separate discs; across the ring, a disc with a hole, as the block does. The normal 0 0 2
    // isn't of unit length. The L prism's plane x + y = 0 runs exactly through its inner corner
    // edge and two outer ones.
    const std::vector<Case> cases = {
        {"icosphere", slicetest::MakeIcosphere(1.0f, 3), false, "0.2 1 0.1 0.15"},
        {"torus through its axis", slicetest::MakeTorus(2.0f, 0.5f, 48, 24), true, "1 0 0 0"},
        {"torus in its ring plane", slicetest::MakeTorus(2.0f, 0.5f, 48, 24), false, "0 0 2 0.2"},
        {"block with a hole", slicetest::MakeBlockWithHole(1.0f, 0.5f, 1.0f), true, "0 0 1 0.1"},
        {"L prism", slicetest::MakeLPrism(1.0f, 2.0f), false, "1 1 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path input = Write("in.obj", ToObj(c.mesh, c.relative));
        const fs::path prefix = dir / "half";
        // A failed ASSERT leaves the whole test, not only this case, so the later meshes aren't
        // tried. The trace above names the case in the message.
        ASSERT_EQ(Run(fmt::format("\"{}\" --plane {} --out \"{}\"", input.string(), c.plane,
                                  prefix.string())),
                  0)
            << err;
        EXPECT_EQ(err, "");
        const Half printed[2] = {Printed("negative"), Printed("positive")};
        double volume = 0;
        for (int i = 0; i < 2; ++i) {
            slicetool::ObjMesh half;
            const fs::path file = prefix.string() + (i == 0 ? "-neg.obj" : "-pos.obj");
            ASSERT_EQ(slicetool::ReadObj(file.string(), half), "");
            EXPECT_EQ(half.mesh.TriangleCount(), printed[i].triangles);
            EXPECT_TRUE(printed[i].closed);
            EXPECT_TRUE(slicetest::CheckManifold(half.mesh).Closed())
                << slicetest::CheckManifold(half.mesh).Describe();
            // The relative part allows for rounding in the printed number and in the file; the
            // small absolute part keeps the limit above zero when the volume is close to zero.
            EXPECT_NEAR(slicetest::SignedVolume(half.mesh), printed[i].volume,
                        1e-6 * std::abs(printed[i].volume) + 1e-9);
            // Must come before the next check, since back() on an empty list is undefined. The cut
            // surface is expected as the last sub-mesh.
            ASSERT_FALSE(half.mesh.subMeshes.empty());
            EXPECT_EQ(half.materialNames.at(half.mesh.subMeshes.back().materialIndex), "cut_face");
            volume += printed[i].volume;
        }
        const double whole = slicetest::SignedVolume(c.mesh);
        // The two cut faces look in opposite directions, so their shares cancel in the sum. The
        // block has volume (4 - 1) * 1 = 3, and its cut at z = 0.1 should give 1.8 and 1.2.
        EXPECT_NEAR(volume, whole, 1e-5 * whole);
    }
}

// Polygons (a concave one among them), corners without texture coordinates, relative indices and
// material names, as other programs write them.
TEST_F(SliceToolTest, ReadsPolygonsRelativeIndicesAndMaterials) {
    // Twelve vertices precede the faces, so -6 to -1 mean 7 to 12, the top outline. The bottom one
    // is listed backwards to face down. Each of these hexagons gives 4 triangles and each of the
    // six side quads 2, which makes 20.
    const std::string lPrism = R"(mtllib parts.mtl
o L
v -1 -1 -1
v 1 -1 -1
v 1 0 -1
v 0 0 -1
v 0 1 -1
v -1 1 -1
v -1 -1 1
v 1 -1 1
v 1 0 1
v 0 0 1
v 0 1 1
v -1 1 1
usemtl ends
 
f -6 -5 -4 -3 -2 -1
f 1 6 5 4 3 2
usemtl sides
s 1
f 1 2 8 7
f 2 3 9 8
f 3 4 10 9
f 4 5 11 10
f 5 6 12 11
f 6 1 7 12
)";
    slicetool::ObjMesh mesh;
    std::string strayReturns = lPrism;  // a carriage return inside a line is white space
    // The 11 characters of "usemtl ends" are replaced by the same text plus stray returns; the
    // name must still come out as "ends".
    strayReturns.replace(strayReturns.find("usemtl ends"), 11, "usemtl ends\r \r");
    ASSERT_EQ(slicetool::ParseObj(strayReturns, "l.obj", mesh), "");
    EXPECT_EQ(mesh.mesh.TriangleCount(), 2u * 4u + 6u * 2u);
    EXPECT_EQ(mesh.materialNames, (std::vector<std::string>{"ends", "sides"}));
    EXPECT_TRUE(slicetest::CheckManifold(mesh.mesh).Closed());
    EXPECT_NEAR(slicetest::SignedVolume(mesh.mesh), 6.0, 1e-9) << "three unit squares, 2 deep";

    const fs::path input = Write("l.obj", lPrism);
    // Here --out comes before --plane, the other way round from the first test, and the -1 must be
    // read as a number, not as an option.
    ASSERT_EQ(Run(fmt::format("\"{}\" --out \"{}\" --plane 0 -1 0 0.5", input.string(),
                              (dir / "l").string())),
              0)
        << err;
    // y > -0.5 is on the negative side: two of the three squares' area there, 2 deep.
    EXPECT_NEAR(Printed("negative").volume, 4.0, 1e-6);
    EXPECT_NEAR(Printed("positive").volume, 2.0, 1e-6);
    // The file's own material names have to survive the cut, next to the one for the new surface.
    EXPECT_NE(test_support::ReadTextFile(dir / "l-neg.obj").find("usemtl sides"),
              std::string::npos);
}

TEST_F(SliceToolTest, BadInputGivesOneLineNamingWhatAndWhereAndExitCode2) {
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Case {
        std::string name;
        std::string file;  // "" for no file at all
        std::string args;  // after the input file
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missing file", "", "--plane 0 0 1 0 --out x", "in.obj: cannot be opened"},
        {"bad number", triangle + "v 1 2 x\nf 1 2 3\n", "--plane 0 0 1 0 --out x",
         "in.obj:4: v: 'x' is not a number"},
        {"infinite number", "v 1 2 inf\n" + triangle + "f 1 2 3\n", "--plane 0 0 1 0 --out x",
         "in.obj:1: v: 'inf' is not a finite number"},
        {"two coordinates", "v 1 2\n", "--plane 0 0 1 0 --out x", "in.obj:1: v takes x y z"},
        {"index past the end", triangle + "\n# comment\nf 1 2 4\n", "--plane 0 0 1 0 --out x",
         "in.obj:6: f: vertex index 4 is out of range (3 vertices so far)"},
        {"index zero", triangle + "f 0 1 2\n", "--plane 0 0 1 0 --out x",
         "in.obj:4: f: vertex index 0 is out of range"},
        {"relative index too far back", triangle + "f -1 -2 -4\n", "--plane 0 0 1 0 --out x",
         "in.obj:4: f: vertex index -4 is out of range"},
        {"texture coordinate missing", triangle + "f 1/1 2/1 3/1\n", "--plane 0 0 1 0 --out x",
         "in.obj:4: f: texture coordinate index 1 is out of range (0 texture coordinates"},
        {"two corners", triangle + "f 1 2\n", "--plane 0 0 1 0 --out x",
         "in.obj:4: f needs at least three corners"},
        {"no faces", triangle, "--plane 0 0 1 0 --out x", "in.obj: no faces"},
        {"plane short of numbers", triangle + "f 1 2 3\n", "--plane 0 0 1",
         "--plane needs four numbers"},
        {"plane not a number", triangle + "f 1 2 3\n", "--plane 0 a 1 0 --out x",
         "--plane: 'a' is not a number"},
        {"zero normal", triangle + "f 1 2 3\n", "--plane 0 0 0 1 --out x",
         "--plane: the normal (NX NY NZ) must not be zero"},
        {"no output", triangle + "f 1 2 3\n", "--plane 0 0 1 0", "--out PREFIX is missing"},
        {"unknown option", triangle + "f 1 2 3\n", "--plane 0 0 1 0 --out x --fast",
         "unknown option: --fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the case that writes no file would find the one left by a case before it.
        fs::remove(dir / "in.obj");
        if (!c.file.empty()) Write("in.obj", c.file);
        EXPECT_EQ(Run(fmt::format("\"{}\" {}", (dir / "in.obj").string(), c.args)), 2);
        // Only part of the message is compared, so the tool may print more around it; the newline
        // count below still holds it to a single line.
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(dir / "x-neg.obj"));
    }
}

TEST_F(SliceToolTest, AnOutputThatCannotBeWrittenIsReported) {
    // The input is valid and the directory "missing" is never created, so the failure comes from
    // writing. It's told apart from bad input by exit code 1 instead of 2.
    const fs::path input = Write("in.obj", ToObj(slicetest::MakeBox(glm::vec3(1.0f)), false));
    EXPECT_EQ(Run(fmt::format("\"{}\" --plane 1 0 0 0 --out \"{}\"", input.string(),
                              (dir / "missing" / "half").string())),
              1);
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
}

}  // namespace
