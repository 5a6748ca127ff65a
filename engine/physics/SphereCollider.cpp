/*
 * Registers the sphere's radius as a component field, calls Refresh when the radius is set and
 * tessellates the sphere in world space.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/Tessellate.h"

namespace engine {

BL_REGISTER_COMPONENT(SphereCollider, t) {
    t.Base<Collider>();
    t.Field("radius", &SphereCollider::radius);
}

void SphereCollider::SetRadius(float r) {
    radius = r;
    Refresh();
}

void SphereCollider::AppendWorldTriangles(std::vector<glm::vec3>& out) const {
    const Transform& t = GetTransform();
    const glm::vec3 s = glm::abs(t.LossyScale());
    const glm::mat4 frame =
        glm::translate(glm::mat4(1.0f), t.TransformPoint(Center())) * glm::mat4_cast(t.Rotation());
    // Absolute values keep the size positive under a mirroring scale: radius 0.5 with scale (1,
    // -3, 2) gives 1.5.
    physics_detail::AppendCapsule(frame, std::abs(radius) * std::max({s.x, s.y, s.z}), 0, 1, out);
}

}  // namespace engine
