#pragma once
// SpriteRenderer: a textured quad in the world, in its object's local XY plane (rotate the
// object 90 degrees about X to lay it on the ground, as the warning marks are). It is drawn
// while the component is enabled and its object active (Component::SetEnabled shows and hides
// it), unlit, blended by alpha, just above surfaces it lies on.
//
// `sprite` is a PNG under the content folder ("sprites/warning.png"); "" draws the tinted
// quad alone. A missing or unreadable file is logged once, naming the file and the object.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color = Color::White();  // tint, alpha included
    glm::vec2 size{1.0f, 1.0f};    // world units before the transform's scale

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
