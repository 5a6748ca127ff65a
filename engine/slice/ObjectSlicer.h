#pragma once
// ObjectSlicer: the ready-made sliceable that the scene set-up aid adds to a prop.

#include "engine/slice/ISliceable.h"
#include "engine/slice/SliceableBase.h"

namespace engine {

// A synchronous sliceable (ISliceable) for props prepared for cutting: it cuts its object like
// Sliceable, and its cut faces are drawn with `defaultCutMaterial`. A prop set up for cutting
// carries it next to a RigidBody, a box collider and the three helpers MassFixer, ForceReapplier
// and SecondJointRemover, which its halves inherit, so they can be cut again the same way.
//
//   {"type": "ObjectSlicer", "defaultCutMaterial": {"color": "#F0D69E"}}
class ObjectSlicer : public SliceableBase, public ISliceable {
public:
    Material defaultCutMaterial = DefaultCutFaceMaterial();

    ObjectSliceResult Slice(const Plane& worldPlane) override;
    const Material& CutFaceMaterial() const override { return defaultCutMaterial; }

    // Bindable: cuts along the plane through `point` facing `normal` (world space).
    void Cut(glm::vec3 normal, glm::vec3 point);
    // Bindable: cuts through the centre of the drawn mesh's bounds, facing `normal`.
    void CutThroughCenter(glm::vec3 normal);
};

}  // namespace engine
