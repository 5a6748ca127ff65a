#include "engine/slice/SliceSystem.h"

#include <utility>

#include "engine/core/World.h"

namespace engine {

SliceSystem::SliceSystem(World&) {}

SliceSystem::~SliceSystem() = default;

SliceSystem* SliceSystem::Of(World& world) {
    return world.GetSystem<SliceSystem>();
}

bool SliceSystem::Submit(ObjectCutJob job, std::string error, AsyncSliceCallback onDone) {
    if (SceneObject* target = job.target.Get(); target && IsBeingCut(*target)) return false;
    Pending pending;
    if (error.empty()) pending.ticket = _worker.Submit(std::move(job.task));
    pending.job = std::move(job);
    pending.error = std::move(error);
    pending.onDone = std::move(onDone);
    _pending.push_back(std::move(pending));
    return true;
}

bool SliceSystem::IsBeingCut(const SceneObject& object) const {
    const Ref<SceneObject> ref(const_cast<SceneObject*>(&object));
    for (const Pending& pending : _pending)
        if (pending.job.target == ref) return true;
    return false;
}

void SliceSystem::CompletePending() {
    // Completion callbacks may queue new cuts; those wait for the next frame.
    std::vector<Pending> due;
    due.swap(_pending);
    for (Pending& pending : due) {
        ObjectSliceResult result;
        if (!pending.error.empty()) {
            result = ObjectSplitter::Refuse(pending.job, pending.error);
        } else {
            SliceTaskOutput output = _worker.Wait(pending.ticket);
            result = ObjectSplitter::Finish(pending.job, output);
        }
        if (pending.onDone) pending.onDone(result);
    }
}

void SliceSystem::OnFrameBegin() {
    CompletePending();
}

}  // namespace engine
