// libFuzzer target: a template file (content/templates/NAME.json) named by a scene gives a copy
// or a content error, never a crash; reading never changes the file; a template that reads
// is copied (instantiated) into the world, and the copy writes back like the original.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/content/Instantiate.h"
#include "engine/content/SceneBuilder.h"
#include "engine/content/SceneDesc.h"
#include "engine/content/SceneWriter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;

namespace {

fs::path TemplateDir() {
    static const fs::path dir = [] {
        fs::path d =
            fs::path("/dev/shm") / ("bladeline-fuzz-template-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::AddListener([](engine::LogLevel, const std::string&) {});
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
    if (ReadAll(file) != text) Fail("reading a template changed its file");
    if (error) return 0;
    engine::World world;
    engine::Scene& scene = world.Scenes().CreateEmptyScene("fuzz");
    if (engine::SceneBuilder::Build(world, desc, &scene, nullptr)) return 0;
    if (scene.RootObjects().size() != 1) Fail("a template gave other than one root object");
    engine::SceneObject& original = *scene.RootObjects().front();
    const std::string before = engine::SceneWriter::ToText({&original});
    engine::SceneObject* copy = engine::Instantiate(original);
    if (!copy) Fail("a template that built could not be copied");
    if (engine::SceneWriter::ToText({copy}) != before) Fail("the copy differs from the original");
    world.RunFrame(1.0 / 60);
    return 0;
}
