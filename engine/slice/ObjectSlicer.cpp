/*
 * Registers the component's field and bindable operations, and routes each kind of cut through
 * Slice, which runs it synchronously.
 */
#include "engine/slice/ObjectSlicer.h"

#include "engine/content/ComponentRegistry.h"

namespace engine {

BL_REGISTER_COMPONENT(ObjectSlicer, t) {
    t.Base<SliceableBase>();
    t.Field("defaultCutMaterial", &ObjectSlicer::defaultCutMaterial);
    t.Operation("Cut", &ObjectSlicer::Cut);
    t.Operation("CutThroughCenter", &ObjectSlicer::CutThroughCenter);
}

ObjectSliceResult ObjectSlicer::Slice(const Plane& worldPlane) {
    return SliceNow(worldPlane);
}

// The result is dropped here, so callers that need the halves or the error use Slice.
void ObjectSlicer::Cut(glm::vec3 normal, glm::vec3 point) {
    Slice(Plane::FromNormalAndPoint(normal, point));
}

void ObjectSlicer::CutThroughCenter(glm::vec3 normal) {
    Slice(PlaneThroughCenter(normal));
}

}  // namespace engine
