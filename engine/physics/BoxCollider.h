#pragma once
// BoxCollider: a box of `size` (metres, the full extents along the object's local axes)
// around `center`, scaled with the object.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    BL_PRIVATE_FIELDS(BoxCollider);

public:
    ColliderShape Shape() const override { return ColliderShape::Box; }
    const glm::vec3& Size() const { return size; }
    void SetSize(const glm::vec3& s);
    void AppendWorldTriangles(std::vector<glm::vec3>& out) const override;

private:
    glm::vec3 size{1.0f};
};

}  // namespace engine
