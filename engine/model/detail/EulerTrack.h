#pragma once
// Turning a run of rotations into the Euler keys of a clip curve without flips: each key is
// the Euler triple of its rotation that lies nearest the previous key, so interpolating the
// triples turns the short way and never jumps by a full turn between keys.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::model_detail {

// The Euler degrees (Transform's Z-X-Y order) of `rotation` nearest `previous`.
glm::vec3 NearestEuler(const glm::quat& rotation, const glm::vec3& previous);

}  // namespace engine::model_detail
