/*
 * Drives the animators and clip players of one world from two ordered lists of Refs. Enabling
 * appends an entry, disabling only empties it, and Advance walks both lists before it compacts
 * them, so indexes stay put while callbacks run.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/World.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : _world(world) {}

AnimationSystem* AnimationSystem::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::OnAfterUpdate() {
    const Time& time = _world.GetTime();
    Advance(time.DeltaTimeValue(), time.UnscaledDeltaTimeValue());
}

template <class T>
void AnimationSystem::Compact(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }),
               list.end());
}

// Animators all run before clip players. One enabled during the walk lands past the stored count
// and first advances on the next call.
void AnimationSystem::Advance(float scaledDt, float unscaledDt) {
    // Index loops up to the count at the start: hooks and events may enable or disable others.
    const size_t animators = _animators.size();
    for (size_t i = 0; i < animators; ++i)
        if (Animator* a = _animators[i].Get(); a && a->IsActiveAndEnabled())
            a->Advance(a->unscaledTime ? unscaledDt : scaledDt);
    const size_t players = _players.size();
    for (size_t i = 0; i < players; ++i)
        if (ClipPlayer* p = _players[i].Get(); p && p->IsActiveAndEnabled())
            p->Advance(p->unscaledTime ? unscaledDt : scaledDt);
    Compact(_animators);
    Compact(_players);
}

// Removing first keeps a component that is added twice from advancing twice in a frame; it moves
// to the end instead.
void AnimationSystem::Add(Animator& animator) {
    Remove(animator);
    _animators.emplace_back(&animator);
}

// Empties the entry rather than erasing it, because this may be called from inside Advance, where
// erasing would shift later entries and skip one.
void AnimationSystem::Remove(Animator& animator) {
    for (auto& r : _animators)
        if (r.Get() == &animator) r.Reset();
}

void AnimationSystem::Add(ClipPlayer& player) {
    Remove(player);
    _players.emplace_back(&player);
}

void AnimationSystem::Remove(ClipPlayer& player) {
    for (auto& r : _players)
        if (r.Get() == &player) r.Reset();
}

}  // namespace engine
