#pragma once
// AsyncSliceable: the asynchronous sliceable component.

#include "engine/slice/IAsyncSliceable.h"
#include "engine/slice/SliceableBase.h"

namespace engine {

// Makes its object cuttable on a worker thread (IAsyncSliceable); the halves appear at the start
// of the next frame (SliceSystem.h) and are made as ObjectSplitter.h says. The object needs a
// MeshRenderer with a mesh, and the world a SliceSystem.
//
//   {"type": "AsyncSliceable", "cutMaterial": {"color": "#F0D69E"}, "capUvScale": 1}
//
// Trace: `slice_ignored` {object, id, reason} for a request that is ignored.
class AsyncSliceable : public SliceableBase, public IAsyncSliceable {
public:
    Material cutMaterial = DefaultCutFaceMaterial();

    bool SliceAsync(const Plane& worldPlane, int sliceId, AsyncSliceCallback onDone = {}) override;
    const Material& CutFaceMaterial() const override { return cutMaterial; }
    // True while a cut of this object is on its way.
    bool IsBeingCut() const;

    // Bindable: requests a cut along the plane through `point` facing `normal` (world space).
    void Cut(glm::vec3 normal, glm::vec3 point, int sliceId);
};

}  // namespace engine
