/*
 * Cuts meshes from plain data, on the caller's thread through RunSliceTask or on one background
 * thread that runs the same function. Submit queues a numbered task and wakes the thread; Run
 * takes it out, cuts it and files the output under its ticket; Wait blocks on that ticket and
 * moves the output out. One mutex guards the queue, the finished outputs, the stop flag and the
 * outstanding count.
 */
#include "engine/slice/SliceWorker.h"

#include "engine/core/Contract.h"

#include "engine/slice/HullPoints.h"
#include "engine/slice/PositionSnapping.h"

#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

namespace engine {

void RunSliceTask(SliceTask& task, MeshSlicer& slicer, SliceTaskOutput& out) {
    // A null mesh is passed on as an empty one, so the status still comes from the slicer.
    static const MeshData kNoMesh;
    const MeshData* source = task.mesh ? task.mesh.get() : &kNoMesh;
    MeshData snapped;
    if (task.snapRelativeTolerance > 0.0f) {
        snapped = *source;
        SnapNearbyPositions(snapped, task.snapRelativeTolerance);
        source = &snapped;
    }
    auto negative = std::make_shared<MeshData>();
    auto positive = std::make_shared<MeshData>();
    out.result = slicer.Slice(*source, task.plane, *negative, *positive, task.options);
    // With any status other than Cut the hull fields of `out` are left untouched.
    if (task.hullPointLimit > 0 && out.result.status == SliceStatus::Cut) {
        SelectHullPoints(negative->positions, out.negativeHull, task.hullPointLimit);
        SelectHullPoints(positive->positions, out.positiveHull, task.hullPointLimit);
        out.negativePrepared = PreparedHull::Build(out.negativeHull, task.hullScale);
        out.positivePrepared = PreparedHull::Build(out.positiveHull, task.hullScale);
    }
    out.negative = std::move(negative);
    out.positive = std::move(positive);
}

SliceWorker::~SliceWorker() {
    {
        std::lock_guard lock(_mutex);
        // Set under the lock, so Run cannot test its wait condition, miss the flag and then sleep
        // through the notification.
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

SliceWorker::Ticket SliceWorker::Submit(SliceTask task) {
    Ticket ticket;
    {
        std::lock_guard lock(_mutex);
        ticket = _nextTicket++;
        _queue.emplace_back(ticket, std::move(task));
        ++_outstanding;
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    }
    _wake.notify_one();
    return ticket;
}

SliceTaskOutput SliceWorker::Wait(Ticket ticket) {
    std::unique_lock lock(_mutex);
    // The ticket must come from Submit and not have been waited for yet: its entry is erased
    // below, so a second Wait would block for good.
    _done.wait(lock, [&] { return _finished.count(ticket) != 0; });
    auto it = _finished.find(ticket);
    SliceTaskOutput output = std::move(it->second);
    _finished.erase(it);
    BL_REQUIRE(_outstanding > 0, "SliceWorker: more results than tasks");
    --_outstanding;
    return output;
}

bool SliceWorker::IsDone(Ticket ticket) const {
    std::lock_guard lock(_mutex);
    return _finished.count(ticket) != 0;
}

size_t SliceWorker::Outstanding() const {
    std::lock_guard lock(_mutex);
    return _outstanding;
}

// The worker's cuts are never urgent (they are due frames later), so it must not take the CPU
// from the thread that woke it: as a batch thread the scheduler does not let its wake-ups preempt
// the main thread, which would otherwise stall for the whole cut on a machine whose cores are all
// busy.
void SliceWorker::YieldToTheMainThread() {
#ifdef __linux__
    // SCHED_BATCH requires priority 0. The 0 passed as the first argument means the calling
    // thread, which is why Run makes this call itself.
    sched_param param{};
    param.sched_priority = 0;
    sched_setscheduler(0, SCHED_BATCH, &param);
#endif
}

void SliceWorker::Run() {
    YieldToTheMainThread();
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
        if (_stop) return;
        auto [ticket, task] = std::move(_queue.front());
        _queue.pop_front();
        // Unlocked during the cut, so Submit and IsDone need not wait out a whole mesh; only this
        // thread touches `task` and `_slicer`.
        lock.unlock();
        SliceTaskOutput output;
        RunSliceTask(task, _slicer, output);
        lock.lock();
        _finished.emplace(ticket, std::move(output));
        _done.notify_all();
    }
}

}  // namespace engine
