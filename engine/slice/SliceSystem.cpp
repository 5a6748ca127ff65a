/*
 * Queues asynchronous cuts and finishes them from the front. Submit hands the mesh work to the
 * worker and stamps the request with a due frame; OnFrameBegin advances the frame counter and
 * completes what has come due; Complete passes the worker's output through ObjectSplitter and the
 * result to the request's callback. The delay is constant, so due frames never decrease along the
 * queue and CompleteDue can stop at the first later one.
 */
#include "engine/slice/SliceSystem.h"

#include <iterator>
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
    // A refused request keeps ticket 0. The worker numbers its tickets from 1, so waiting for 0
    // would never end; Complete tests `error` first for that reason.
    if (error.empty()) pending.ticket = _worker.Submit(std::move(job.task));
    // Submitted while _frame is 5, a cut is due at 7, in the second OnFrameBegin from here.
    pending.dueFrame = _frame + kCompletionDelayFrames;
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

void SliceSystem::CompleteDue() {
    size_t count = 0;
    while (count < _pending.size() && _pending[count].dueFrame <= _frame) ++count;
    Complete(count);
}

void SliceSystem::CompletePending() {
    Complete(_pending.size());
}

size_t SliceSystem::UnfinishedCount() const {
    size_t count = 0;
    for (const Pending& pending : _pending)
        if (pending.error.empty() && !_worker.IsDone(pending.ticket)) ++count;
    return count;
}

void SliceSystem::Complete(size_t count) {
    // Completion callbacks may queue new cuts; those are behind `count` and wait their turn.
    std::vector<Pending> due(std::make_move_iterator(_pending.begin()),
                             std::make_move_iterator(_pending.begin() + static_cast<long>(count)));
    // Erased before the first callback, so IsBeingCut and PendingCount no longer see this batch,
    // not even the cuts the loop has yet to reach.
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<long>(count));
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
    ++_frame;
    CompleteDue();
}

}  // namespace engine
