#pragma once
// IObjectSliced: the object-sliced callback.

namespace engine {

class SceneObject;

// Implemented by behaviours that want to know that their object was cut. After a cut, every
// component of the cut object that implements this (enabled or not, in component order) is
// called once with the object that was cut, the half on the negative side of the plane and the
// half on the positive side, in that order. At that point both halves exist, are awake and carry
// copies of the original's components (this one included, which is not called); the original is
// still active and is deactivated and destroyed (end of frame) after the last callback.
// A callback may change the halves (masses, velocities, components) and may destroy objects;
// the references are valid for the call only (keep a Ref to hold on to a half).
class IObjectSliced {
public:
    virtual ~IObjectSliced() = default;
    virtual void OnObjectSliced(SceneObject& original, SceneObject& negative,
                                SceneObject& positive) = 0;
};

}  // namespace engine
