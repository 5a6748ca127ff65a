/*
 * Cuts one OBJ mesh by a plane into two OBJ files and reports on both halves. RunSliceTool drives
 * the work in a fixed order: parse the arguments, read the mesh, slice it, name the cut material,
 * write both files, then print the measures. The helpers return an error text, empty on success,
 * and RunSliceTool turns it into one line on err and an exit code. Nothing is written until the
 * arguments, the input and the cut have all been accepted.
 */
#include "tools/slice/SliceTool.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/slice/MeshMeasures.h"
#include "engine/slice/MeshSlicer.h"
#include "tools/slice/ObjFile.h"

namespace slicetool {
namespace {

constexpr const char* kUsage = "usage: bladeline-slice IN.obj --plane NX NY NZ D --out PREFIX";
constexpr const char* kCapMaterialName = "cut_face";

// An unset plane and an empty input or prefix mean "not given", so an empty word after --out is
// reported as a missing prefix.
struct Arguments {
    std::string input;
    std::optional<engine::Plane> plane;
    std::string prefix;
    bool help = false;
};

// Returns an error text, or an empty string once value is set. std::from_chars takes no leading
// plus, so one is skipped first, and the whole word must be used up: "+2" gives 2, while "1.5x" is
// refused.
std::string ParseNumber(const std::string& word, float& value) {
    const char* begin = word.data() + (!word.empty() && word.front() == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(begin, word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || word.empty())
        return fmt::format("--plane: '{}' is not a number", word);
    // std::from_chars also accepts "inf" and "nan", which would otherwise reach the plane.
    if (!std::isfinite(value)) return fmt::format("--plane: '{}' is not a finite number", word);
    return "";
}

// Stops at the first fault. Options and the input file may come in any order, and a repeated
// --plane or --out replaces the earlier one.
std::string ParseArguments(const std::vector<std::string>& args, Arguments& parsed) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--plane") {
            // The last number sits at i + 4, so with --plane at index 1 there must be at least 6
            // arguments.
            if (i + 4 >= args.size()) return "--plane needs four numbers: NX NY NZ D";
            float values[4];
            for (int k = 0; k < 4; ++k)
                if (std::string e = ParseNumber(args[i + 1 + k], values[k]); !e.empty()) return e;
            // Skips the four numbers, so a negative one such as -1 is not taken for an unknown
            // option.
            i += 4;
            const glm::vec3 normal(values[0], values[1], values[2]);
            const engine::Plane plane = engine::Plane::FromNormalAndDistance(normal, values[3]);
            if (!plane.IsValid()) return "--plane: the normal (NX NY NZ) must not be zero";
            parsed.plane = plane;
        } else if (arg == "--out") {
            if (i + 1 >= args.size()) return "--out needs a file name prefix";
            parsed.prefix = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short for this branch and counts as an input name.
            return fmt::format("unknown option: {}", arg);
        } else if (parsed.input.empty()) {
            parsed.input = arg;
        } else {
            return fmt::format("more than one input file: {} and {}", parsed.input, arg);
        }
    }
    // Checked before the required arguments, so --help works alone; a malformed option on the same
    // line is still reported instead.
    if (parsed.help) return "";
    if (parsed.input.empty()) return "no input file";
    if (!parsed.plane) return "--plane NX NY NZ D is missing";
    if (parsed.prefix.empty()) return "--out PREFIX is missing";
    return "";
}

std::string Describe(const char* side, const engine::MeshData& half) {
    return fmt::format("{}: {} triangles, closed: {}, volume: {:.9g}", side, half.TriangleCount(),
                       engine::IsClosedSurface(half) ? "yes" : "no", engine::MeshVolume(half));
}

}  // namespace

int RunSliceTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments parsed;
    if (std::string error = ParseArguments(args, parsed); !error.empty()) {
        err << "bladeline-slice: " << error << " (" << kUsage << ")\n";
        return kExitBadInput;
    }
    if (parsed.help) {
        out << kUsage << "\n";
        return kExitOk;
    }

    ObjMesh input;
    if (std::string error = ReadObj(parsed.input, input); !error.empty()) {
        err << "bladeline-slice: " << error << "\n";
        return kExitBadInput;
    }
    // Index 0 is the negative half and index 1 the positive one; sides and suffixes below keep the
    // same order.
    ObjMesh halves[2];
    engine::MeshSlicer slicer;
    const engine::SliceResult result =
        slicer.Slice(input.mesh, *parsed.plane, halves[0].mesh, halves[1].mesh);
    if (!result.Ok()) {
        err << "bladeline-slice: " << parsed.input << ": " << result.error << "\n";
        return kExitBadInput;
    }
    // The slicer fills only the meshes, so both halves get the input's material names here. The
    // list grows when the cap index lies past its end and never shrinks: with 2 names and cap
    // index 2 it becomes 3 long, and entry 2 is the cut face.
    for (ObjMesh& half : halves) {
        half.materialNames = input.materialNames;
        half.materialNames.resize(
            std::max<size_t>(half.materialNames.size(), result.capMaterialIndex + 1));
        half.materialNames[result.capMaterialIndex] = kCapMaterialName;
    }

    const char* sides[2] = {"negative", "positive"};
    const char* suffixes[2] = {"-neg.obj", "-pos.obj"};
    for (int i = 0; i < 2; ++i) {
        const std::string path = parsed.prefix + suffixes[i];
        const std::string comment =
            fmt::format("{} half of {} cut by bladeline-slice", sides[i], parsed.input);
        // A failure on the second file leaves the first one on disk, and no measures are printed.
        if (std::string error = WriteObj(path, halves[i], comment); !error.empty()) {
            err << "bladeline-slice: " << error << "\n";
            return kExitWriteFailed;
        }
    }
    for (int i = 0; i < 2; ++i) out << Describe(sides[i], halves[i].mesh) << "\n";
    // An open input is not a failure: both files are written and the exit code stays kExitOk.
    if (!result.capComplete)
        out << "note: the input is not closed; open cut outlines were left uncapped\n";
    return kExitOk;
}

}  // namespace slicetool
