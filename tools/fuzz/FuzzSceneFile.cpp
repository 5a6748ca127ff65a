// libFuzzer target: scene-file text must give a scene or a content error, never a crash,
// and a scene that reads must build (or fail cleanly) in a world.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/content/SceneBuilder.h"
#include "engine/content/SceneDesc.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::SceneDesc desc;
    if (engine::SceneFile::Parse(text, "fuzz.json", desc)) return 0;
    engine::World world;
    engine::Scene& scene = world.Scenes().CreateEmptyScene("fuzz");
    (void)engine::SceneBuilder::Build(world, desc, &scene, nullptr);
    world.RunFrame(1.0 / 60);
    return 0;
}
