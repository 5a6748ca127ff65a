#pragma once
// Sliceable: the synchronous sliceable component.

#include "engine/slice/ISliceable.h"
#include "engine/slice/SliceableBase.h"

namespace engine {

// Makes its object cuttable at once along any plane (ISliceable). The object needs a
// MeshRenderer with a mesh; see ObjectSplitter.h for what a cut makes.
//
//   {"type": "Sliceable", "cutMaterial": {"color": "#F0D69E"}, "capUvScale": 1}
class Sliceable : public SliceableBase, public ISliceable {
public:
    Material cutMaterial = DefaultCutFaceMaterial();

    ObjectSliceResult Slice(const Plane& worldPlane) override;
    const Material& CutFaceMaterial() const override { return cutMaterial; }

    // Bindable: cuts along the plane through `point` facing `normal` (world space).
    void Cut(glm::vec3 normal, glm::vec3 point);
    // Bindable: cuts through the centre of the drawn mesh's bounds, facing `normal`.
    void CutThroughCenter(glm::vec3 normal);
};

}  // namespace engine
