#pragma once
// AimLine: a thin straight line from its object along the object's +Z (forward) for `length`
// units, or to `target` (plus `targetOffset`) when one is live, facing the camera: an archer's
// warning of where the arrow will fly. Drawn while the component is enabled and its object active,
// blended and unlit, after the particles; `color`'s alpha fades it towards the far end by
// `endAlpha`.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class AimLine : public Component {
public:
    float length = 12.0f;  // world units, without a target
    float width = 0.05f;   // world units
    Color color = Color(1.0f, 0.25f, 0.2f, 0.85f);
    float endAlpha = 0.15f;  // share of the alpha left at the far end
    Ref<Transform> target;
    glm::vec3 targetOffset{0.0f};  // world units added to the target's position

    glm::vec3 Start() const;
    glm::vec3 End() const;
    // Appends the line's two triangles, facing `eye`, in the ribbon buffer's layout.
    void AppendTriangles(std::vector<float>& out, const glm::vec3& eye) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
