#pragma once
// IAsyncSliceable: the capability of a scene object to be cut in two along a plane on a worker
// thread, the halves appearing in a later frame.

#include <functional>

#include "engine/slice/ObjectSliceResult.h"
#include "engine/slice/Plane.h"

namespace engine {

// Called on the main thread when an accepted request is done (cut, missed, refused or dropped),
// after the object-sliced callbacks. It may do anything a behaviour's Update may do.
using AsyncSliceCallback = std::function<void(const ObjectSliceResult&)>;

// Implemented by AsyncSliceable. Look it up with GetComponent<engine::IAsyncSliceable>().
class IAsyncSliceable {
public:
    virtual ~IAsyncSliceable() = default;

    // Requests a cut of the component's object along `worldPlane` (world space, taken relative to
    // the object as it is now). The mesh is copied at once and cut on a worker thread; the halves
    // are made on the main thread at the start of the next frame (SliceSystem.h), with the same
    // steps as a synchronous cut. `sliceId` is the caller's number for the request and comes back
    // in the result. Returns false, without calling `onDone`, when the request is ignored: the
    // object is already being cut or is being destroyed, or the world has no SliceSystem.
    virtual bool SliceAsync(const Plane& worldPlane, int sliceId,
                            AsyncSliceCallback onDone = {}) = 0;
};

}  // namespace engine
