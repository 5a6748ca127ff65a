/*
 * Picks between the two Euler triples of a rotation, after moving each by whole turns towards the
 * previous key.
 */
#include "engine/model/detail/EulerTrack.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine::model_detail {
namespace {

// Shifts each angle on its own: -170 with previous 175 gives round(345 / 360) = 1 turn, so 190.
glm::vec3 ShiftedNear(glm::vec3 angles, const glm::vec3& previous) {
    for (int i = 0; i < 3; ++i)
        angles[i] += 360.0f * std::round((previous[i] - angles[i]) / 360.0f);
    return angles;
}

// Squared, which is enough for comparing.
float Distance(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

glm::vec3 NearestEuler(const glm::quat& rotation, const glm::vec3& previous) {
    const glm::vec3 first = Transform::QuatToEuler(rotation);
    // The same rotation for the order Y * X * Z: (180 - x, y + 180, z + 180).
    const glm::vec3 second{180.0f - first.x, first.y + 180.0f, first.z + 180.0f};
    const glm::vec3 a = ShiftedNear(first, previous);
    const glm::vec3 b = ShiftedNear(second, previous);
    // A tie keeps the direct conversion.
    return Distance(a, previous) <= Distance(b, previous) ? a : b;
}

}  // namespace engine::model_detail
