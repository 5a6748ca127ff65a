/*
 * Registers the capsule's fields, passes changes to its shape on through Refresh(), and turns the
 * capsule into world triangles.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/Tessellate.h"

namespace engine {

BL_REGISTER_COMPONENT(CapsuleCollider, t) {
    t.Base<Collider>();
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::SetRadius(float r) {
    radius = r;
    Refresh();
}

void CapsuleCollider::SetHeight(float h) {
    height = h;
    Refresh();
}

void CapsuleCollider::SetDirection(CapsuleAxis axis) {
    direction = axis;
    Refresh();
}

// The scale is worked into the sizes, so the frame holds only position and rotation. With axis Y,
// radius 0.5, height 2 and scale (2, 1, 3), r is 1.5 and h is raised from 2 to 3, which leaves a
// sphere with no straight part.
void CapsuleCollider::AppendWorldTriangles(std::vector<glm::vec3>& out) const {
    const Transform& t = GetTransform();
    const glm::vec3 s = glm::abs(t.LossyScale());
    const int axis = static_cast<int>(direction);
    const float r = std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float h = std::max(std::abs(height) * s[axis], 2 * r);
    const glm::mat4 frame =
        glm::translate(glm::mat4(1.0f), t.TransformPoint(Center())) * glm::mat4_cast(t.Rotation());
    physics_detail::AppendCapsule(frame, r, h * 0.5f - r, axis, out);
}

}  // namespace engine
