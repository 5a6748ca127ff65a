/*
 * Turns a cut request into a job for the world's SliceSystem: requests that cannot start are
 * traced and refused, the others are prepared here and submitted.
 */
#include "engine/slice/AsyncSliceable.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/slice/SliceSystem.h"

namespace engine {
namespace {

// The result is false in every case, so SliceAsync can trace a refusal and return it in one
// statement.
bool Ignore(const SceneObject& object, int sliceId, const char* reason) {
    Trace::Event(
        "slice_ignored",
        Value::MakeObject({{"object", object.Name()}, {"id", sliceId}, {"reason", reason}}));
    return false;
}

}  // namespace

BL_REGISTER_COMPONENT(AsyncSliceable, t) {
    t.Base<SliceableBase>();
    t.Field("cutMaterial", &AsyncSliceable::cutMaterial);
    t.Operation("Cut", &AsyncSliceable::Cut);
}

bool AsyncSliceable::SliceAsync(const Plane& worldPlane, int sliceId, AsyncSliceCallback onDone) {
    SceneObject& object = GetObject();
    SliceSystem* system = SliceSystem::Of(object.GetWorld());
    if (!system) {
        Log::Error("cannot cut '" + object.Name() +
                   "' asynchronously: the world has no SliceSystem");
        return Ignore(object, sliceId, "no slice system");
    }
    // These checks come before Prepare, so a refused request builds no job, and its onDone is
    // dropped without being called.
    if (object.IsDestroyRequested()) return Ignore(object, sliceId, "being destroyed");
    if (system->IsBeingCut(object)) return Ignore(object, sliceId, "already being cut");
    ObjectCutJob job;
    // A preparation error does not return early; it travels with the job to Submit, whose result
    // the caller gets.
    std::string error = ObjectSplitter::Prepare(*this, worldPlane, sliceId, job);
    return system->Submit(std::move(job), std::move(error), std::move(onDone));
}

bool AsyncSliceable::IsBeingCut() const {
    const SliceSystem* system = SliceSystem::Of(GetObject().GetWorld());
    return system && system->IsBeingCut(GetObject());
}

// Discards SliceAsync's result and passes no callback, so callers learn nothing of a refusal here.
void AsyncSliceable::Cut(glm::vec3 normal, glm::vec3 point, int sliceId) {
    SliceAsync(Plane::FromNormalAndPoint(normal, point), sliceId);
}

}  // namespace engine
