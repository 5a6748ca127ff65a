#pragma once
// Two-bone inverse kinematics: turns an upper and a lower bone (shoulder and elbow, say) so
// the end bone (the hand) reaches a point, keeping the bone lengths and the plane the limb
// bends in. Out of reach, the limb stretches straight towards the point.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;

// `upper` is an ancestor of `lower`, which is an ancestor of `end`. `weight` (0..1) moves the
// goal from where the end is to `target`. Works on world rotations of `upper` and `lower`.
void SolveTwoBoneIk(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                    float weight);

}  // namespace engine
