#pragma once
// Small vector operations used by scene content. Random draws come from the world's seeded
// generator, uniform over [-1, 1] with both ends included.

#include <glm/glm.hpp>

class Vector3Extensions {
public:
    // (a, 0, b) normalised, a drawn before b; v is not used.
    static glm::vec3 RandomDir(const glm::vec3& v);
    // (x, y, z) normalised, drawn in that order; v is not used.
    static glm::vec3 RandomDir3D(const glm::vec3& v);
    // (target - pos) divided by its length, component by component (NaN for equal points).
    static glm::vec3 Direction(const glm::vec3& target, const glm::vec3& pos);
    // a / b per component in single precision, then rounded to 5 decimals, halves to even.
    static glm::vec3 Divide(const glm::vec3& a, const glm::vec3& b);
    // Rounds x and z to `digits` decimals (halves to even); y unchanged.
    static glm::vec3 Round(const glm::vec3& v, int digits);
    // Rounds each component whose component in `dir` is exactly 0.
    static glm::vec3 Round(const glm::vec3& v, const glm::vec3& dir, int digits);
    // Each component rounded away from zero to a whole number.
    static glm::vec3 Ceiling(const glm::vec3& v);
    // The engine's normalising: a vector too short to normalise gives zero.
    static glm::vec3 Normalized(const glm::vec3& v);

private:
    static float RandomOne();
};

class Vector2Extensions {
public:
    // (d.x, 0, d.y): a 2D input laid on the ground plane, its y becoming forward.
    static glm::vec3 VectorY(const glm::vec2& d) { return {d.x, 0.0f, d.y}; }
};
