#pragma once
// Camera: a perspective view from its object, looking along the object's +Z with +Y up.
//
// The main camera is the first live camera whose object is tagged "MainCamera", else the
// first live camera. Only the main camera draws. Screen points are in window pixels with the
// origin at the top left and y down (as pointer positions are); the aspect is Screen's.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;   // vertical, degrees
    float nearClipPlane = 0.1f;  // world units
    float farClipPlane = 500.0f;

    // nullptr when no camera is live in the current world.
    static Camera* Main();

    float Aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;

    // The ray from the near plane through a screen point, in world space.
    Ray ScreenPointToRay(const glm::vec2& screenPoint) const;
    // x, y: screen pixels; z: distance in front of the camera along its forward axis.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
