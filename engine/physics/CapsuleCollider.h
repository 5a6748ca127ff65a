#pragma once
// CapsuleCollider: a capsule of `radius` and total `height` (tip to tip, metres; at least
// twice the radius) along the local axis `direction` (X, Y or Z) through `center`.
// Under scale, the height follows the axis' scale and the radius the larger other one.

#include "engine/content/FieldCodec.h"
#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleAxis { X, Y, Z };
template <>
struct EnumNames<CapsuleAxis> {
    static constexpr const char* names[] = {"X", "Y", "Z"};
};

class CapsuleCollider : public Collider {
    BL_PRIVATE_FIELDS(CapsuleCollider);

public:
    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    float Radius() const { return radius; }
    void SetRadius(float r);
    float Height() const { return height; }
    void SetHeight(float h);
    CapsuleAxis Direction() const { return direction; }
    void SetDirection(CapsuleAxis axis);
    void AppendWorldTriangles(std::vector<glm::vec3>& out) const override;

private:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleAxis direction = CapsuleAxis::Y;
};

}  // namespace engine
