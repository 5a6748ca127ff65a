#pragma once
// SliceSystem: the asynchronous cuts of one world.

#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/slice/IAsyncSliceable.h"
#include "engine/slice/ObjectSplitter.h"
#include "engine/slice/SliceWorker.h"

namespace engine {

class World;

// Cuts the meshes of asynchronous requests (AsyncSliceable) on a worker thread while the frame
// goes on, and carries the finished cuts out on the main thread at the start of the next frame
// (OnFrameBegin, before input and physics), in request order: the halves are made, the
// object-sliced callbacks and then each request's completion callback are called. When the
// worker has not finished by then the main thread waits for it, so a request made in frame N
// always completes in frame N + 1 and runs are deterministic. Add it to a world that uses
// AsyncSliceable (the executable does, in InstallEngineSystems).
class SliceSystem : public WorldSystem {
public:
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

    // Waits for every cut queued so far and carries them out now (what each frame's start does).
    void CompletePending();

    void OnFrameBegin() override;

private:
    struct Pending {
        ObjectCutJob job;
        std::string error;
        AsyncSliceCallback onDone;
        SliceWorker::Ticket ticket = 0;
    };

    std::vector<Pending> _pending;
    SliceWorker _worker;  // last: destroyed (joined) first
};

}  // namespace engine
