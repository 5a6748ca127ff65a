/*
 * Keeps started routines in a list and drives them: Start runs the first step, ResumeDue later
 * resumes those whose wait is over, and both go through Resume. Ending a routine goes through
 * Finish, which destroys the frame but leaves the entry in the list, flagged, so that loops by
 * index stay valid. Compact drops the flagged entries at the end of a pass.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

// Slack for waits that land on a frame boundary: wait lengths are floats, so 0.2 s is
// 0.2000000003 s and would otherwise slip a frame.
static constexpr double kTimeEpsilon = 1e-6;

RoutineRunner::~RoutineRunner() {
    StopAll();
}

int64_t RoutineRunner::FrameCount() const {
    return _world.GetTime().FrameCount();
}
// With a frame count of 10 this gives 11 during a frame and 10 between frames.
int64_t RoutineRunner::NextFrameIndex() const {
    return FrameCount() + (_world.InFrame() ? 1 : 0);
}
double RoutineRunner::ScaledTime() const {
    return _world.GetTime().ScaledTime();
}
double RoutineRunner::UnscaledTime() const {
    return _world.GetTime().UnscaledTime();
}

// An invalid routine yields a handle with id 0. Otherwise the handle is returned even if the
// routine already ended in its first step; IsRunning then says false.
RoutineHandle RoutineRunner::Start(Routine routine, Component* host, std::string tag) {
    if (!routine.Valid()) return {};
    auto entry = std::make_unique<detail::RoutineEntry>();
    entry->id = _nextId++;
    entry->root = routine.Release();
    entry->leaf = entry->root;
    // Must be set before the first resume, as the awaitables reach the entry through the promise.
    entry->root.promise().entry = entry.get();
    entry->host = Ref<Component>(host);
    entry->hosted = host != nullptr;
    entry->tag = std::move(tag);
    entry->runner = this;
    // Refers to the heap object, not the vector slot, so it survives growth of the list when the
    // first step starts further routines.
    detail::RoutineEntry& e = *entry;
    _entries.push_back(std::move(entry));
    const RoutineHandle handle{e.id};
    Resume(e);  // the first step runs inside the start call
    return handle;
}

// Clears the old wait first, because the resumed code writes its next one into the same entry.
void RoutineRunner::Resume(detail::RoutineEntry& e) {
    e.wait = detail::WaitKind::None;
    e.predicate = nullptr;
    e.running = true;
    e.leaf.resume();
    e.running = false;
    // Covers both a natural end and a stop requested while the routine was running, which Finish
    // could only note at the time.
    if (e.finished || e.stopped) Finish(e);
}

void RoutineRunner::Finish(detail::RoutineEntry& e) {
    // A coroutine may not be destroyed while it executes, so a routine stopping itself is left for
    // Resume to finish.
    if (e.running) {
        e.stopped = true;  // ends at its next co_await
        return;
    }
    if (e.root) {
        e.root.destroy();  // children are owned by the frames that await them
        e.root = {};
    }
    e.finished = true;
    _needsCompact = true;
}

void RoutineRunner::Stop(RoutineHandle handle) {
    if (!handle.Valid()) return;
    for (auto& e : _entries)
        if (e->id == handle.id && !e->finished) Finish(*e);
}

void RoutineRunner::StopAllHostedBy(const Component& host) {
    // Loops by index, since destroying a frame runs the destructors of its locals, and those may
    // start routines and grow the list.
    for (size_t i = 0; i < _entries.size(); ++i) {
        auto& e = *_entries[i];
        if (!e.finished && e.hosted && e.host.Get() == &host) Finish(e);
    }
}

void RoutineRunner::StopAllTagged(std::string_view tag) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        auto& e = *_entries[i];
        if (!e.finished && e.tag == tag) Finish(e);
    }
}

void RoutineRunner::StopAll() {
    for (size_t i = 0; i < _entries.size(); ++i)
        if (!_entries[i]->finished) Finish(*_entries[i]);
    // While a routine is executing, its entry is still needed by the Resume call above it on the
    // stack, so the list is kept.
    if (std::none_of(_entries.begin(), _entries.end(), [](const auto& e) { return e->running; }))
        _entries.clear();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    for (const auto& e : _entries)
        if (e->id == handle.id) return !e->finished && !e->stopped;
    return false;
}

size_t RoutineRunner::Count() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [](const auto& e) {
        return !e->finished && !e->stopped;
    }));
}

bool RoutineRunner::IsDue(const detail::RoutineEntry& e, int64_t frame, double scaled,
                          double unscaled) const {
    // Checked before the wait kind, so even WaitSeconds(0) does not resume within the frame that
    // began it.
    if (frame < e.wakeFrame) return false;
    switch (e.wait) {
        case detail::WaitKind::None:
        case detail::WaitKind::Frame:
            return true;
        case detail::WaitKind::ScaledTime:
            return scaled + kTimeEpsilon >= e.wakeTime;
        case detail::WaitKind::UnscaledTime:
            return unscaled + kTimeEpsilon >= e.wakeTime;
        case detail::WaitKind::Predicate:
            return (*e.predicate)();
    }
    return false;
}

void RoutineRunner::ResumeDue() {
    const int64_t frame = FrameCount();
    const double scaled = ScaledTime();
    const double unscaled = UnscaledTime();
    // Routines started during this pass are not resumed by it (their first step already ran).
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        detail::RoutineEntry& e = *_entries[i];
        if (e.finished || e.stopped) continue;
        if (e.hosted) {
            // A host that went away without telling us (should not happen) ends its routines.
            Component* host = e.host.Get();
            // An inactive host ends its routine for good; it does not pause it until the host is
            // active again.
            if (!host || !host->GetObject().ActiveInHierarchy()) {
                Finish(e);
                continue;
            }
        }
        if (IsDue(e, frame, scaled, unscaled)) Resume(e);
    }
    Compact();
}

void RoutineRunner::Compact() {
    if (!_needsCompact) return;
    // The ids stay unique after removal because _nextId only counts up, so an old handle matches
    // nothing.
    std::erase_if(_entries, [](const auto& e) { return e->finished && !e->running; });
    _needsCompact = false;
}

}  // namespace engine
