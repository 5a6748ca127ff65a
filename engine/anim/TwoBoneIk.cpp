#include "engine/anim/TwoBoneIk.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine {

namespace {

constexpr float kTiny = 1e-6f;
// How far short of full stretch the limb stays, as a share of its length (a fully straight
// limb has no bend plane left to work in).
constexpr float kReachMargin = 1e-4f;

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

// The normal of the plane the limb bends in; for a straight limb, any plane through the goal.
glm::vec3 BendAxis(const glm::vec3& toEnd, const glm::vec3& toMiddle, const glm::vec3& toTarget) {
    for (const glm::vec3& other : {toMiddle, toTarget, glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
        const glm::vec3 n = glm::cross(toEnd, other);
        if (glm::dot(n, n) > kTiny) return glm::normalize(n);
    }
    return glm::vec3(1, 0, 0);
}

}  // namespace

void SolveTwoBoneIk(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                    float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0) return;
    const glm::vec3 a = upper.Position();
    const glm::vec3 b = lower.Position();
    const glm::vec3 c = end.Position();
    const glm::vec3 goal = glm::mix(c, target, weight);
    const float upperLength = glm::length(b - a);
    const float lowerLength = glm::length(c - b);
    if (upperLength < kTiny || lowerLength < kTiny) return;
    const float reach = upperLength + lowerLength;
    const float distance =
        std::clamp(glm::length(goal - a), reach * kReachMargin, reach * (1 - kReachMargin));

    // The angles the triangle shoulder-elbow-hand must have for the hand to be `distance` away.
    const float wantAtUpper = std::acos(
        std::clamp((lowerLength * lowerLength - upperLength * upperLength - distance * distance) /
                       (-2 * upperLength * distance),
                   -1.0f, 1.0f));
    const float wantAtLower = std::acos(
        std::clamp((distance * distance - upperLength * upperLength - lowerLength * lowerLength) /
                       (-2 * upperLength * lowerLength),
                   -1.0f, 1.0f));
    const float haveAtUpper = AngleBetween(c - a, b - a);
    const float haveAtLower = AngleBetween(a - b, c - b);
    const glm::vec3 axis = BendAxis(c - a, b - a, goal - a);

    lower.SetRotation(
        glm::normalize(glm::angleAxis(wantAtLower - haveAtLower, axis) * lower.Rotation()));
    upper.SetRotation(
        glm::normalize(glm::angleAxis(wantAtUpper - haveAtUpper, axis) * upper.Rotation()));
    // The hand is now the right distance away, on the old line; swing the limb onto the goal.
    const glm::vec3 toEnd = end.Position() - a;
    const glm::vec3 toGoal = goal - a;
    if (glm::dot(toEnd, toEnd) < kTiny || glm::dot(toGoal, toGoal) < kTiny) return;
    const glm::quat swing = glm::rotation(glm::normalize(toEnd), glm::normalize(toGoal));
    upper.SetRotation(glm::normalize(swing * upper.Rotation()));
}

}  // namespace engine
