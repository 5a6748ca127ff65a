#pragma once
// SliceWorker: cuts meshes on a thread of its own.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/MeshData.h"
#include "engine/physics/PreparedHull.h"
#include "engine/slice/MeshSlicer.h"
#include "engine/slice/Plane.h"

namespace engine {

// A cut described by plain data only, so any thread may run it. The mesh is shared, never
// changed: meshes given to renderers are immutable, so the request need not copy it.
struct SliceTask {
    std::shared_ptr<const MeshData> mesh;
    Plane plane;
    SliceOptions options;
    // Above 0: nearly coincident positions are snapped together first (PositionSnapping.h), on a
    // copy made by the thread that runs the task.
    float snapRelativeTolerance = 0.0f;
    // Above 0: the output also holds each half's collision hull points (HullPoints.h) and the
    // hulls built from them for an object of lossy scale `hullScale` (PreparedHull.h).
    size_t hullPointLimit = 0;
    glm::vec3 hullScale{1.0f};
};

// What a task made, ready to hand to scene objects as it is: the halves' meshes are shared and
// immutable, their hulls built.
struct SliceTaskOutput {
    SliceResult result;
    std::shared_ptr<const MeshData> negative;
    std::shared_ptr<const MeshData> positive;
    std::vector<glm::vec3> negativeHull;
    std::vector<glm::vec3> positiveHull;
    std::shared_ptr<PreparedHull> negativePrepared;
    std::shared_ptr<PreparedHull> positivePrepared;
};

// Runs `task` with `slicer` on the calling thread (snapping a copy of the task's mesh first,
// choosing the hull points and building the hulls after).
void RunSliceTask(SliceTask& task, MeshSlicer& slicer, SliceTaskOutput& out);

// One worker thread, started on the first Submit, that runs tasks in submission order with a
// slicer of its own (so its buffers are reused from task to task). Submit and Wait are called
// from one thread (the main thread); the worker sees nothing but the tasks. Destroying the
// worker waits for the task in progress and drops the ones not yet started.
class SliceWorker {
public:
    using Ticket = uint64_t;

    SliceWorker() = default;
    ~SliceWorker();
    SliceWorker(const SliceWorker&) = delete;
    SliceWorker& operator=(const SliceWorker&) = delete;

    Ticket Submit(SliceTask task);
    // Whether the task of `ticket` is done (its output waits for Wait).
    bool IsDone(Ticket ticket) const;
    // Blocks until the task of `ticket` is done and hands over its output (once per ticket).
    SliceTaskOutput Wait(Ticket ticket);
    // Tasks submitted and not yet handed over by Wait.
    size_t Outstanding() const;

private:
    static void YieldToTheMainThread();
    void Run();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::deque<std::pair<Ticket, SliceTask>> _queue;
    std::unordered_map<Ticket, SliceTaskOutput> _finished;
    Ticket _nextTicket = 1;
    size_t _outstanding = 0;
    bool _stop = false;
    MeshSlicer _slicer;  // the worker thread's own
    std::thread _thread;
};

}  // namespace engine
