#pragma once
// TweenSystem: the world's running tweens, advanced once a frame after Update and the
// routines, before LateUpdate (WorldSystem::OnAfterUpdate), in the order they were created.
//
// Add one per world (app/EngineSetup.cpp does; tests add their own). Handles and the Tweens
// facade reach the system of World::Current().

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/WorldSystem.h"

namespace engine {

class Object;
class World;

namespace detail {
class TweenCore;
}

class TweenSystem final : public WorldSystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    const char* SystemName() const override { return "tween"; }

    // The current world's system, or nullptr.
    static TweenSystem* Current();

    void OnAfterUpdate() override;
    // Advances every tween: scaled ones by `scaledDt`, unscaled ones by `unscaledDt`.
    void Advance(double scaledDt, double unscaledDt);

    int ActiveCount() const;

    // For the handles and the facade.
    detail::TweenCore* Find(uint64_t id) const;
    uint64_t Add(std::unique_ptr<detail::TweenCore> core);
    // Takes a running, top-level tween out of the list (to become part of a sequence).
    std::unique_ptr<detail::TweenCore> Take(uint64_t id);
    int Kill(const Object& target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const Object& target) const;
    uint64_t NextId() { return ++_nextId; }
    void Register(detail::TweenCore& core);
    // A tween ended or was killed outside the pass: tidy the list at the next chance.
    void NoteEnded();

private:
    // Kills the live top-level tweens that `match` accepts; how many.
    template <class Match>
    int KillWhere(const Match& match, bool complete);
    void Unregister(detail::TweenCore& core);
    void RemoveEnded();

    World& _world;
    std::vector<std::unique_ptr<detail::TweenCore>> _running;
    std::unordered_map<uint64_t, detail::TweenCore*> _byId;
    uint64_t _nextId = 0;
    bool _advancing = false;
    bool _anyEnded = false;
};

}  // namespace engine
