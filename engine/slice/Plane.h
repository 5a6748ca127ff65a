#pragma once
// An oriented plane in world or object space.

#include <cmath>

#include <glm/glm.hpp>

namespace engine {

// The points p with dot(normal, p) == distance. `normal` is unit length for a valid plane; points
// with dot(normal, p) > distance lie on the positive side, the side the normal points to.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    // The plane through `point` facing `normal` (normalised here; a zero normal gives an invalid
    // plane, which the slicer rejects).
    static Plane FromNormalAndPoint(glm::vec3 normal, glm::vec3 point) {
        float length = glm::length(normal);
        if (!(length > 0.0f)) return Plane{glm::vec3(0.0f), 0.0f};
        glm::vec3 unit = normal / length;
        return Plane{unit, glm::dot(unit, point)};
    }

    // The plane dot(normal, p) == distance for any non-zero normal, rescaled to a unit normal.
    static Plane FromNormalAndDistance(glm::vec3 normal, float distance) {
        float length = glm::length(normal);
        if (!(length > 0.0f)) return Plane{glm::vec3(0.0f), 0.0f};
        return Plane{normal / length, distance / length};
    }

    float SignedDistance(glm::vec3 point) const { return glm::dot(normal, point) - distance; }
    Plane Flipped() const { return Plane{-normal, -distance}; }

    // Finite, with a normal of unit length (within float rounding).
    bool IsValid() const {
        float length = glm::length(normal);
        return std::isfinite(distance) && std::isfinite(length) && std::abs(length - 1.0f) < 1e-4f;
    }
};

}  // namespace engine
