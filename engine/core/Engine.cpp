/*
 * Forwards each free function to the current world, looked up anew on every call, so nothing here
 * holds state. Without a world, Current logs an error and aborts. Scene requests go through the
 * world's scene manager and random draws through its generator.
 */
#include "engine/core/Engine.h"

#include "engine/core/Contract.h"

namespace engine {
namespace {
World& Current() {
    World* world = World::Current();
    BL_REQUIRE(world, "the engine used without a world");
    return *world;
}
}  // namespace

SceneObject& CreateObject(const std::string& name, Transform* parent) {
    return Current().CreateObject(name, parent);
}
void Destroy(SceneObject& object, float delay) {
    Current().Destroy(object, delay);
}
void Destroy(Component& component) {
    Current().Destroy(component);
}
void KeepAcrossLoads(SceneObject& object) {
    Current().KeepAcrossLoads(object);
}
SceneObject* FindObject(std::string_view nameOrPath) {
    return Current().FindObject(nameOrPath);
}
void LoadSceneAdditive(int buildIndex) {
    Current().Scenes().LoadSceneAdditive(buildIndex);
}
void UnloadScene(int buildIndex) {
    Current().Scenes().UnloadScene(buildIndex);
}
float RandomRange(float min, float max) {
    // Each draw advances the world's generator, so an added call shifts the later numbers of a
    // seeded run.
    return Current().GetRandom().Range(min, max);
}
int RandomRangeInt(int min, int max) {
    return Current().GetRandom().RangeInt(min, max);
}

}  // namespace engine
