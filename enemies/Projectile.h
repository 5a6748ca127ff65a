#pragma once
// Projectile: the arrow. Created in an archer's hand (riding with it), released by Activate,
// it then flies straight along its forward axis at `speed`. Each frame it first looks ahead
// with a ray for the distance of the coming move plus `_skinWidth` (trigger volumes count),
// on the layers of `CollisionMask`, then moves; the first shape met ends the flight: a player
// there takes the arrow's damage, and the arrow is gone at the end of that frame. An arrow
// that meets nothing removes itself `lifeTime` seconds after its release. The sword cuts it
// away at any time (OnSlice), in the hand or in flight.
//
// Its collider (for the sword) must be solid, since the sword cuts on solid contacts only, and
// sit on a layer outside `CollisionMask`, or the look-ahead would meet the arrow itself.
//
// Trace: `arrow` {object: the arrow's instance id, phase: release | hit | timeout | cut, and
// for a hit `hit`: the name of the object met}.

#include <glm/glm.hpp>

#include "enemies/ISliceableAlt.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/routine/Routine.h"

class Projectile : public engine::Behaviour, public ISliceableAlt {
public:
    // Raised when an arrow leaves the hand and when it strikes, with where it is.
    static inline engine::Event<glm::vec3> OnReleased;
    static inline engine::Event<glm::vec3> OnHit;

    float speed = 20.0f;  // world units per second
    engine::LayerMask CollisionMask = engine::LayerMask::All();
    float lifeTime = 3.0f;  // seconds from release

    // Releases the arrow: the life time starts counting, the flight begins.
    void Activate();
    // The look-ahead of one frame's move of `moveDistance`.
    void CheckCollisions(float moveDistance);
    // The end of the flight on `c`; `hitPoint` is unused.
    void OnHitObject(engine::Collider& c, const glm::vec3& hitPoint);
    // The sword's cut: the arrow vanishes.
    void OnSlice() override;

    bool Released() const { return _startMove; }
    // "_Life" followed by the decimal instance id of the arrow's object.
    std::string LifeTag() const;

protected:
    void Update() override;

private:
    void Vanish(const char* phase);
    static engine::Routine _Life(engine::Ref<Projectile> self, float seconds);

    float _skinWidth = 0.1f;  // world units beyond the coming move
    bool _startMove = false;
    bool _gone = false;  // hit, cut or timed out: its removal is under way
};
