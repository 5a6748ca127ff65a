/*
 * Owns the running tweens and moves them on once per frame. _running holds the top-level cores in
 * creation order; _byId maps ids, those of sequence parts included, to raw pointers. During a pass
 * ended cores are only marked, and RemoveEnded erases them after the loop, because callbacks can
 * call back into this class while Advance walks the list.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/detail/TweenCore.h"

namespace engine {

TweenSystem::TweenSystem(World& world) : _world(world) {}

// Defined here, where TweenCore is a complete type, since the header only declares it and the list
// has to delete its cores.
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<TweenSystem>() : nullptr;
}

void TweenSystem::OnAfterUpdate() {
    const Time& time = _world.GetTime();
    Advance(time.DeltaTimeValue(), time.UnscaledDeltaTimeValue());
}

void TweenSystem::Advance(double scaledDt, double unscaledDt) {
    _advancing = true;
    // Tweens created by callbacks land behind `count` and first advance next frame.
    const size_t count = _running.size();
    for (size_t i = 0; i < count; ++i) {
        // A plain pointer and not a reference to the slot, because a callback may add a tween and
        // make the vector move its slots.
        detail::TweenCore* core = _running[i].get();
        if (!core || core->killed || core->finished) continue;
        if (core->TargetLost()) {
            core->killed = true;
            _anyEnded = true;
            continue;
        }
        const double dt = core->unscaled ? unscaledDt : scaledDt;
        // With a time scale of 0 the scaled tweens wait here while the unscaled ones go on.
        if (dt <= 0) continue;
        core->elapsed += dt;
        if (core->AdvanceTo(core->elapsed)) _anyEnded = true;
    }
    _advancing = false;
    if (_anyEnded) RemoveEnded();
}

// A sequence counts as one, as its parts are no longer in _running.
int TweenSystem::ActiveCount() const {
    return static_cast<int>(std::count_if(_running.begin(), _running.end(), [](const auto& core) {
        return core && !core->killed && !core->finished;
    }));
}

detail::TweenCore* TweenSystem::Find(uint64_t id) const {
    auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
}

uint64_t TweenSystem::Add(std::unique_ptr<detail::TweenCore> core) {
    // Ids count up from 1, leaving 0 for an empty handle.
    core->id = NextId();
    Register(*core);
    const uint64_t id = core->id;
    _running.push_back(std::move(core));
    return id;
}

// Searches _running and not _byId, which would also find parts of other sequences. The _byId entry
// stays: moving the unique_ptr does not move the core, so a handle on the part still finds it.
std::unique_ptr<detail::TweenCore> TweenSystem::Take(uint64_t id) {
    for (auto& slot : _running) {
        if (!slot || slot->id != id) continue;
        if (slot->killed || slot->finished) return nullptr;
        _anyEnded = true;  // leaves an empty slot behind
        return std::move(slot);
    }
    return nullptr;
}

int TweenSystem::Kill(const Object& target, bool complete) {
    return KillWhere([&target](const detail::TweenCore& core) { return core.Targets(target); },
                     complete);
}

int TweenSystem::KillAll(bool complete) {
    return KillWhere([](const detail::TweenCore&) { return true; }, complete);
}

// A tween that a completion callback has already killed is skipped and not counted. During a pass
// the erasing is left to the end of Advance, whose loop still depends on the slot positions.
template <class Match>
int TweenSystem::KillWhere(const Match& match, bool complete) {
    int killed = 0;
    // Index loop up to the count at the start: a completion callback may start tweens, which
    // live on.
    const size_t count = _running.size();
    for (size_t i = 0; i < count; ++i) {
        detail::TweenCore* core = _running[i].get();
        if (!core || core->killed || core->finished || !match(*core)) continue;
        if (complete) core->CompleteNow();
        core->killed = true;
        ++killed;
    }
    _anyEnded = _anyEnded || killed > 0;
    if (!_advancing) RemoveEnded();
    return killed;
}

bool TweenSystem::IsTweening(const Object& target) const {
    for (const auto& core : _running)
        if (core && !core->killed && !core->finished && core->Targets(target)) return true;
    return false;
}

void TweenSystem::Register(detail::TweenCore& core) {
    _byId[core.id] = &core;
    core.ForEachChild([this](detail::TweenCore& child) { Register(child); });
}

// A sequence takes its parts with it, so their ids have to go too.
void TweenSystem::Unregister(detail::TweenCore& core) {
    _byId.erase(core.id);
    core.ForEachChild([this](detail::TweenCore& child) { Unregister(child); });
}

void TweenSystem::NoteEnded() {
    _anyEnded = true;
}

void TweenSystem::RemoveEnded() {
    _anyEnded = false;
    auto ended = [](const std::unique_ptr<detail::TweenCore>& core) {
        return !core || core->killed || core->finished;
    };
    // The entries go first, as erase destroys the cores they point to. An empty slot has none to
    // drop: its core was handed over by Take.
    for (auto& core : _running)
        if (core && ended(core)) Unregister(*core);
    _running.erase(std::remove_if(_running.begin(), _running.end(), ended), _running.end());
}

}  // namespace engine
