/*
 * Maps between world space and screen pixels, and finds the main camera among the enabled ones.
 * View and projection matrices are rebuilt from the transform, the fields and the screen size on
 * each call, so there is no cache to refresh. Screen conversions need a screen size other than
 * zero.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/LiveList.h"

namespace engine {
namespace {

constexpr const char* kMainCameraTag = "MainCamera";

// Pixels count from the top left with y down, while NDC has y up: on an 800 by 600 screen (0, 0)
// maps to (-1, 1) and (400, 300) to (0, 0).
glm::vec2 ScreenToNdc(const glm::vec2& p) {
    return {2.0f * p.x / float(Screen::Width()) - 1.0f,
            1.0f - 2.0f * p.y / float(Screen::Height())};
}

}  // namespace

Camera* Camera::Main() {
    World* world = World::Current();
    if (!world) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : detail::LiveList<Camera>::Items()) {
        // The live list can hold cameras of other worlds. A tagged camera wins at once; otherwise
        // the first one listed for this world is used, or null if there is none.
        if (&c->GetObject().GetWorld() != world) continue;
        if (c->GetObject().CompareTag(kMainCameraTag)) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::Aspect() const {
    return float(Screen::Width()) / float(Screen::Height());
}

glm::mat4 Camera::ViewMatrix() const {
    // The world is +X right, +Y up, +Z forward; GL's view space looks down -Z, so the camera's
    // rigid pose is inverted and its Z flipped.
    const Transform& t = GetTransform();
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return ProjectionMatrix(Aspect());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps the far plane beyond the near one, as equal planes would divide by zero in the
    // projection: near 0 and far 0 become 0.0001 and 0.0001001.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspective(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screenPoint) const {
    const glm::vec2 ndc = ScreenToNdc(screenPoint);
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix() * ViewMatrix());
    // GL depth runs from -1 at the near plane to 1 at the far plane, so the ray starts on the near
    // plane, not at the eye.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1, 1);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1, 1);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return Ray{glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1);
    glm::vec4 clip = ProjectionMatrix() * view;
    // Keeps the division finite for points level with the eye. Points behind it still get x and y,
    // so callers must check for a negative z.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {(ndc.x + 1) * 0.5f * float(Screen::Width()),
            (1 - ndc.y) * 0.5f * float(Screen::Height()), -view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Ray ray = ScreenPointToRay({screen.x, screen.y});
    // `z` is measured along the forward axis, the ray's length along its own direction.
    const float along = glm::dot(ray.direction, GetTransform().Forward());
    const glm::vec3 eye = GetTransform().Position();
    // Dividing by the cosine turns depth into ray length: depth 4 with along 0.8 gives 5. This
    // matches the z that WorldToScreenPoint returns, so the two undo each other.
    const float t = along > 1e-6f ? screen.z / along : screen.z;
    return eye + ray.direction * t;
}

void Camera::OnEnable() {
    detail::LiveList<Camera>::Add(this);
}
void Camera::OnDisable() {
    detail::LiveList<Camera>::Remove(this);
}

}  // namespace engine

using engine::Camera;
BL_REGISTER_COMPONENT(Camera, t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
}
