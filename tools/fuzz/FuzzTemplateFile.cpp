// libFuzzer target: a template file (content/templates/NAME.json) named by a scene gives a copy
// or a content error, never a crash; reading never changes the file; a template that reads
// is copied (instantiated) into the world, and the copy writes back like the original.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Instantiate.h"
#include "engine/content/SceneBuilder.h"
#include "engine/content/SceneDesc.h"
#include "engine/content/SceneWriter.h"
#include "engine/core/World.h"
#include "tools/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

fs::path TemplateDir() {
    static const fs::path dir = [] {
        fs::path d = fuzz::ScratchPath("bladeline-fuzz-template");
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path file = TemplateDir() / "t.json";
    { std::ofstream(file, std::ios::binary) << text; }
    engine::SceneFile::ForgetTemplates();
    engine::SceneDesc desc;
    const auto error = engine::SceneFile::Parse(R"({"objects": [{"template": "t"}]})", "fuzz.json",
                                                desc, TemplateDir().string());
    if (fuzz::ReadAll(file) != text) fuzz::Fail("reading a template changed its file");
    if (error) return 0;
    engine::World world;
    engine::Scene& scene = world.Scenes().CreateEmptyScene("fuzz");
    if (engine::SceneBuilder::Build(world, desc, &scene, nullptr)) return 0;
    if (scene.RootObjects().size() != 1) fuzz::Fail("a template gave other than one root object");
    engine::SceneObject& original = *scene.RootObjects().front();
    const std::string before = engine::SceneWriter::ToText({&original});
    engine::SceneObject* copy = engine::Instantiate(original);
    if (!copy) fuzz::Fail("a template that built could not be copied");
    if (engine::SceneWriter::ToText({copy}) != before)
        fuzz::Fail("the copy differs from the original");
    world.RunFrame(1.0 / 60);
    return 0;
}
