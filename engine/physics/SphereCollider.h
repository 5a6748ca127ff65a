#pragma once
// SphereCollider: a sphere of `radius` (metres) around `center`. Under a non-uniform scale
// the radius is scaled by the largest scale component.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    void SetRadius(float r);
    void AppendWorldTriangles(std::vector<glm::vec3>& out) const override;
};

}  // namespace engine
