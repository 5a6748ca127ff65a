#pragma once
// ISliceable: the capability of a scene object to be cut in two along a plane at once.

#include "engine/slice/ObjectSliceResult.h"
#include "engine/slice/Plane.h"

namespace engine {

// Implemented by the synchronous sliceable components (Sliceable, ObjectSlicer). Look it up with
// GetComponent<engine::ISliceable>() or GetComponentInParent<engine::ISliceable>().
class ISliceable {
public:
    virtual ~ISliceable() = default;

    // Cuts the component's object along `worldPlane` (world space) before returning: the halves
    // exist and are awake, every IObjectSliced behaviour of the object has been called, and the
    // object itself is deactivated and destroyed at the end of the frame (see ObjectSplitter.h).
    // Main thread only.
    virtual ObjectSliceResult Slice(const Plane& worldPlane) = 0;
};

}  // namespace engine
