#pragma once
// AnimationSystem: advances every enabled and active Animator and ClipPlayer of its world once a
// frame, after Update and the routines and before LateUpdate (WorldSystem::OnAfterUpdate), in
// the order they became enabled. Add one per world (app/EngineSetup.cpp does; tests add their
// own) before the scene loads: animators announce themselves to it when they are enabled.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class Animator;
class ClipPlayer;
class World;

class AnimationSystem final : public WorldSystem {
public:
    explicit AnimationSystem(World& world);
    const char* SystemName() const override { return "animation"; }

    // The current world's system, or nullptr.
    static AnimationSystem* Current();

    void OnAfterUpdate() override;
    // Advances everything: scaled by `scaledDt`, those asking for unscaled time by `unscaledDt`.
    void Advance(float scaledDt, float unscaledDt);

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(ClipPlayer& player);
    void Remove(ClipPlayer& player);

private:
    template <class T>
    static void Compact(std::vector<Ref<T>>& list);

    World& _world;
    std::vector<Ref<Animator>> _animators;
    std::vector<Ref<ClipPlayer>> _players;
};

}  // namespace engine
