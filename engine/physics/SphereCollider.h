#pragma once
// SphereCollider: a sphere of `radius` (metres) around `center`. Under a non-uniform scale
// the radius is scaled by the largest scale component.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    BL_PRIVATE_FIELDS(SphereCollider);

public:
    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    float Radius() const { return radius; }
    void SetRadius(float r);
    void AppendWorldTriangles(std::vector<glm::vec3>& out) const override;

private:
    float radius = 0.5f;
};

}  // namespace engine
