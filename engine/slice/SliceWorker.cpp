#include "engine/slice/SliceWorker.h"

#include "engine/slice/HullPoints.h"
#include "engine/slice/PositionSnapping.h"

#include <cassert>
#include <utility>

namespace engine {

void RunSliceTask(SliceTask& task, MeshSlicer& slicer, SliceTaskOutput& out) {
    if (task.snapRelativeTolerance > 0.0f)
        SnapNearbyPositions(task.mesh, task.snapRelativeTolerance);
    out.result = slicer.Slice(task.mesh, task.plane, out.negative, out.positive, task.options);
    if (task.hullPointLimit > 0) {
        SelectHullPoints(out.negative.positions, out.negativeHull, task.hullPointLimit);
        SelectHullPoints(out.positive.positions, out.positiveHull, task.hullPointLimit);
    }
}

SliceWorker::~SliceWorker() {
    {
        std::lock_guard lock(_mutex);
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
    _done.wait(lock, [&] { return _finished.count(ticket) != 0; });
    auto it = _finished.find(ticket);
    SliceTaskOutput output = std::move(it->second);
    _finished.erase(it);
    assert(_outstanding > 0);
    --_outstanding;
    return output;
}

size_t SliceWorker::Outstanding() const {
    std::lock_guard lock(_mutex);
    return _outstanding;
}

void SliceWorker::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
        if (_stop) return;
        auto [ticket, task] = std::move(_queue.front());
        _queue.pop_front();
        lock.unlock();
        SliceTaskOutput output;
        RunSliceTask(task, _slicer, output);
        lock.lock();
        _finished.emplace(ticket, std::move(output));
        _done.notify_all();
    }
}

}  // namespace engine
