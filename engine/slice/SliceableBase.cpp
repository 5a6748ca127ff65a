/*
 * Runs a whole cut on the calling thread: SliceNow prepares a job, cuts its mesh with the shared
 * main-thread slicer and lets ObjectSplitter finish it, or refuses when preparation fails.
 * PlaneThroughCenter makes a plane for callers that have only a direction.
 */
#include "engine/slice/SliceableBase.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/ObjectSplitter.h"

namespace engine {

BL_REGISTER_COMPONENT(SliceableBase, t) {
    t.Base<Behaviour>();
    t.Field("capUvScale", &SliceableBase::capUvScale);
}

ObjectSliceResult SliceableBase::SliceNow(const Plane& worldPlane) {
    // An object already due for destruction, such as the original of an earlier cut this frame, is
    // not cut again.
    if (GetObject().IsDestroyRequested()) {
        ObjectSliceResult ignored;
        ignored.status = ObjectSliceStatus::Ignored;
        return ignored;
    }
    ObjectCutJob job;
    if (std::string error = ObjectSplitter::Prepare(*this, worldPlane, 0, job); !error.empty()) {
        return ObjectSplitter::Refuse(job, error);
    }
    SliceTaskOutput output;
    RunSliceTask(job.task, ObjectSplitter::MainThreadSlicer(), output);
    return ObjectSplitter::Finish(job, output);
}

Plane SliceableBase::PlaneThroughCenter(glm::vec3 worldNormal) const {
    glm::vec3 center(0.0f);
    const MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (auto mesh = renderer ? renderer->Mesh() : nullptr; mesh && !mesh->positions.empty()) {
        glm::vec3 lo = mesh->positions.front(), hi = lo;
        for (const glm::vec3& p : mesh->positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // The middle of the bounds, not the vertex average: x from -1 to 3 gives 1 however the
        // vertices are spread. Without a mesh the object's origin is used.
        center = 0.5f * (lo + hi);
    }
    return Plane::FromNormalAndPoint(worldNormal, GetTransform().TransformPoint(center));
}

}  // namespace engine
