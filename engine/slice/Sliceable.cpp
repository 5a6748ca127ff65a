/*
 * Forwards every request to SliceNow, so a cut is carried out before the call returns; the
 * bindable Cut and CutThroughCenter build the plane first and drop the result.
 */
#include "engine/slice/Sliceable.h"

#include "engine/content/ComponentRegistry.h"

namespace engine {

BL_REGISTER_COMPONENT(Sliceable, t) {
    t.Base<SliceableBase>();
    t.Field("cutMaterial", &Sliceable::cutMaterial);
    t.Operation("Cut", &Sliceable::Cut);
    t.Operation("CutThroughCenter", &Sliceable::CutThroughCenter);
}

ObjectSliceResult Sliceable::Slice(const Plane& worldPlane) {
    return SliceNow(worldPlane);
}

void Sliceable::Cut(glm::vec3 normal, glm::vec3 point) {
    Slice(Plane::FromNormalAndPoint(normal, point));
}

void Sliceable::CutThroughCenter(glm::vec3 normal) {
    Slice(PlaneThroughCenter(normal));
}

}  // namespace engine
