#pragma once
// ForceReapplier: carries a cut object's motion over to its halves exactly.

#include "engine/core/Behaviour.h"
#include "engine/slice/IObjectSliced.h"

namespace engine {

// When its object is cut, re-applies the original body's motion to each dynamic half: the
// velocity of the original at the half's own centre of mass (v + ω × r, so a spinning object's
// pieces fly off the way their parts were moving, where a plain copy gives every piece the
// centre's velocity) and the original's angular velocity. With `separationSpeed` above 0 the
// halves also move apart by that speed (m/s), each by half of it, along the line between their
// centres of mass. Nothing happens when the original had no RigidBody.
class ForceReapplier : public Behaviour, public IObjectSliced {
public:
    float separationSpeed = 0.0f;

    void OnObjectSliced(SceneObject& original, SceneObject& negative,
                        SceneObject& positive) override;
};

}  // namespace engine
