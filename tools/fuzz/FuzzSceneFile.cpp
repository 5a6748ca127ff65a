// libFuzzer target: scene-file text gives a scene or a content error, never a crash. A scene
// that reads and builds is written back (before its first frame); that text reads and builds
// again and writes back identically: a clean read round-trips.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/content/SceneBuilder.h"
#include "engine/content/SceneDesc.h"
#include "engine/content/SceneWriter.h"
#include "engine/core/World.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {

// The scene written back, or "" when the text does not read or build.
std::string BuildAndWriteBack(const std::string& text) {
    engine::SceneDesc desc;
    if (engine::SceneFile::Parse(text, "fuzz.json", desc)) return "";
    engine::World world;
    engine::Scene& scene = world.Scenes().CreateEmptyScene("fuzz");
    if (engine::SceneBuilder::Build(world, desc, &scene, nullptr)) return "";
    // Written before a frame runs, so nothing has moved the objects yet.
    std::string written = engine::SceneWriter::ToText(scene.RootObjects());
    world.RunFrame(1.0 / 60);
    return written;
}

// Equal values, numbers within a relative 1e-4: rotations are written as Euler angles and
// come back through a quaternion, so their last digits may move.
bool Alike(const engine::Value& a, const engine::Value& b) {
    if (a.IsNumber() && b.IsNumber()) {
        const double x = a.AsDouble(), y = b.AsDouble();
        return std::abs(x - y) <= 1e-4 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    if (a.GetKind() != b.GetKind()) return false;
    if (a.IsArray()) {
        if (a.AsArray().size() != b.AsArray().size()) return false;
        for (size_t i = 0; i < a.AsArray().size(); ++i)
            if (!Alike(a.AsArray()[i], b.AsArray()[i])) return false;
        return true;
    }
    if (a.IsObject()) {
        if (a.AsObject().size() != b.AsObject().size()) return false;
        for (size_t i = 0; i < a.AsObject().size(); ++i)
            if (a.AsObject()[i].first != b.AsObject()[i].first ||
                !Alike(a.AsObject()[i].second, b.AsObject()[i].second))
                return false;
        return true;
    }
    return a == b;
}

bool AlikeText(const std::string& a, const std::string& b) {
    engine::Value va, vb;
    std::string error;
    return engine::Value::FromJson(a, va, error) && engine::Value::FromJson(b, vb, error) &&
           Alike(va, vb);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string written = BuildAndWriteBack(text);
    if (written.empty()) return 0;
    const std::string again = BuildAndWriteBack(written);
    if (!AlikeText(again, written)) {
        std::fprintf(stderr, "scene written back does not read back the same:\n%s\n---\n%s\n",
                     written.c_str(), again.c_str());
        std::abort();
    }
    return 0;
}
