#pragma once
// SecondJointRemover: keeps a cut object's fixed joints on one half only.

#include "engine/core/Behaviour.h"
#include "engine/slice/IObjectSliced.h"

namespace engine {

// Both halves of a cut copy the original's FixedJoints, so each would stay held to the same
// body (or to the world) and the pieces would hang together as if never cut. When its object is
// cut this removes, for each joint, the copy on one half: the joint stays on the half whose
// centre of mass is nearer the connected body's, and on the negative half for a joint held to
// the world. With `removeFromBoth` no half keeps it and both pieces come free.
class SecondJointRemover : public Behaviour, public IObjectSliced {
public:
    bool removeFromBoth = false;

    void OnObjectSliced(SceneObject& original, SceneObject& negative,
                        SceneObject& positive) override;
};

}  // namespace engine
