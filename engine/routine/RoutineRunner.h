#pragma once
// RoutineRunner: owns and resumes every started routine of a world, in start order.
// Component-hosted routines and the shared Scheduler's routines both live here.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class Component;
class World;
class RoutineRunner;

namespace detail {

enum class WaitKind : uint8_t { None, Frame, ScaledTime, UnscaledTime, Predicate };

struct RoutineEntry {
    uint64_t id = 0;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // the innermost frame, the one to resume
    WaitKind wait = WaitKind::None;
    int64_t wakeFrame = 0;
    double wakeTime = 0;
    std::function<bool()>* predicate = nullptr;  // lives in the awaiting frame
    Ref<Component> host;
    bool hosted = false;
    std::string tag;
    bool running = false;
    bool finished = false;
    bool stopped = false;
    RoutineRunner* runner = nullptr;
};

}  // namespace detail

class RoutineRunner {
public:
    explicit RoutineRunner(World& world) : _world(world) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Starts a routine and runs its first step at once. `host` may be null (scheduler).
    RoutineHandle Start(Routine routine, Component* host, std::string tag);
    // Ends the routine at once (or at its next co_await when it is running).
    void Stop(RoutineHandle handle);
    void StopAllHostedBy(const Component& host);
    void StopAllTagged(std::string_view tag);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    // Resumes every routine whose wait is over. Called once per frame by the World.
    void ResumeDue();

    World& GetWorld() const { return _world; }
    int64_t FrameCount() const;
    // The first frame a wait started now may resume in: the next frame when called during a
    // frame, else the coming one.
    int64_t NextFrameIndex() const;
    double ScaledTime() const;
    double UnscaledTime() const;

private:
    void Resume(detail::RoutineEntry& entry);
    void Finish(detail::RoutineEntry& entry);
    bool IsDue(const detail::RoutineEntry& entry, int64_t frame, double scaled,
               double unscaled) const;
    void Compact();

    World& _world;
    std::vector<std::unique_ptr<detail::RoutineEntry>> _entries;
    uint64_t _nextId = 1;
    bool _needsCompact = false;
};

}  // namespace engine
