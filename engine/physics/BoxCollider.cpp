#include "engine/physics/BoxCollider.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/detail/Tessellate.h"

namespace engine {

BL_REGISTER_COMPONENT(BoxCollider, t) {
    t.Base<Collider>();
    t.Field("size", &BoxCollider::size);
}

void BoxCollider::SetSize(const glm::vec3& s) {
    size = s;
    Refresh();
}

void BoxCollider::AppendWorldTriangles(std::vector<glm::vec3>& out) const {
    // The scale sits in ShapeToWorld, so the box keeps its shape under any scale.
    physics_detail::AppendBox(ShapeToWorld(), glm::abs(size) * 0.5f, out);
}

}  // namespace engine
