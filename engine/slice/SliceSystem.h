#pragma once
// SliceSystem: the asynchronous cuts of one world.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/slice/IAsyncSliceable.h"
#include "engine/slice/ObjectSplitter.h"
#include "engine/slice/SliceWorker.h"

namespace engine {

class World;

// Cuts the meshes of asynchronous requests (AsyncSliceable) on a worker thread while the game
// goes on, and carries the finished cuts out on the main thread at the start of a later frame
// (OnFrameBegin, before input and physics), in request order: the halves are made, the
// object-sliced callbacks and then each request's completion callback are called.
//
// A request made in frame N always completes at the start of frame N + kCompletionDelayFrames,
// whatever the machine's load, so runs are deterministic. The worker gets the rest of frame N and
// the whole of the frames between to cut the mesh and to build the halves' meshes and collision
// hulls; the main thread only hands them to the halves. Only when the worker has still not
// finished by then (a machine far too busy) does the main thread wait for it.
// Add it to a world that uses AsyncSliceable (the executable does, in InstallEngineSystems).
class SliceSystem : public WorldSystem {
public:
    static constexpr int kCompletionDelayFrames = 2;

    explicit SliceSystem(World& world);
    ~SliceSystem() override;
    const char* SystemName() const override { return "slice"; }

    // The slice system of a world, nullptr when it has none.
    static SliceSystem* Of(World& world);

    // Queues a cut prepared by ObjectSplitter::Prepare; a non-empty `error` is a refusal that is
    // reported (logged, and passed to `onDone`) when the queued cuts complete. False, and nothing
    // queued, when the job's object already has a cut on its way.
    bool Submit(ObjectCutJob job, std::string error, AsyncSliceCallback onDone);
    bool IsBeingCut(const SceneObject& object) const;
    size_t PendingCount() const { return _pending.size(); }

    // Carries out the cuts that are due in this frame (what each frame's start does, after
    // counting the frame), waiting for the worker only for those it has not finished.
    void CompleteDue();
    // Waits for every cut queued so far and carries them out now, due or not (tools, shutdown).
    void CompletePending();
    // Cuts whose worker task is still running (or queued).
    size_t UnfinishedCount() const;

    void OnFrameBegin() override;

private:
    struct Pending {
        ObjectCutJob job;
        std::string error;
        AsyncSliceCallback onDone;
        SliceWorker::Ticket ticket = 0;
        int64_t dueFrame = 0;
    };

    // Completes the first `count` pending cuts, in request order.
    void Complete(size_t count);

    std::vector<Pending> _pending;
    int64_t _frame = 0;   // frames begun
    SliceWorker _worker;  // last: destroyed (joined) first
};

}  // namespace engine
