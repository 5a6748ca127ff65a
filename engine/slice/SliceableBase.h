#pragma once
// SliceableBase: what the sliceable components share: the cut-face material, the cap's texture
// scale and the material slot the cut faces of an object keep from cut to cut.

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/slice/ObjectSliceResult.h"
#include "engine/slice/Plane.h"

namespace engine {

// The material of cut faces unless a scene file gives another: pale, like freshly cut wood.
inline constexpr Color kDefaultCutFaceColor{0.94f, 0.84f, 0.62f, 1.0f};
inline Material DefaultCutFaceMaterial() {
    Material material;
    material.color = kDefaultCutFaceColor;
    return material;
}

// The object cut is the component's own object; it needs a MeshRenderer with a mesh there.
class SliceableBase : public Behaviour {
public:
    // Cap texture coordinates per unit of the object's local space (planar mapping).
    float capUvScale = 1.0f;

    // The material the faces made by a cut are drawn with.
    virtual const Material& CutFaceMaterial() const = 0;

    // The slot of the MeshRenderer's material list that holds the cut faces: chosen by the first
    // cut (past every slot in use) and handed on to the halves, so cutting a piece again puts its
    // new faces in the same slot and neither the materials nor the sub-meshes grow. -1 until then.
    int CapMaterialSlot() const { return _capMaterialSlot; }
    void SetCapMaterialSlot(int slot) { _capMaterialSlot = slot; }

protected:
    // Cuts the object now (the synchronous path, see ISliceable).
    ObjectSliceResult SliceNow(const Plane& worldPlane);
    // The plane through the centre of the drawn mesh's bounds facing `worldNormal`.
    Plane PlaneThroughCenter(glm::vec3 worldNormal) const;

private:
    int _capMaterialSlot = -1;
};

}  // namespace engine
