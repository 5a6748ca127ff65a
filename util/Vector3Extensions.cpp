/*
 * Builds directions and rounds vectors component by component. The random directions draw through
 * RandomOne and finish in Normalized, while Divide and both Round overloads share RoundDecimals.
 * Each draw advances the world's generator, so the number and order of draws affect later results.
 */
#include "util/Vector3Extensions.h"

#include <cfenv>
#include <cmath>

#include "engine/core/Engine.h"

namespace {

constexpr float kNormalizeEpsilon = 1e-5f;

// Rounds in double precision to `digits` decimals, halves to even, as the save and layout
// code expects: scale, round to the nearest even integer, scale back.
float RoundDecimals(float value, int digits) {
    const double power = std::pow(10.0, digits);
    // nearbyint follows the current floating-point rounding mode, so the mode is set for this call
    // and the caller's is put back afterwards.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // With value 0.125 and 2 digits, 12.5 rounds to the even 12, giving 0.12.
    const double rounded = std::nearbyint(static_cast<double>(value) * power) / power;
    std::fesetround(previous);
    return static_cast<float>(rounded);
}

}  // namespace

float Vector3Extensions::RandomOne() {
    return engine::RandomRange(-1.0f, 1.0f);
}

glm::vec3 Vector3Extensions::Normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > kNormalizeEpsilon ? v / length : glm::vec3(0.0f);
}

glm::vec3 Vector3Extensions::RandomDir(const glm::vec3&) {
    // The pair is uniform over a square, so directions lean towards its diagonals; a draw very
    // near the centre returns zero.
    const float a = RandomOne();
    const float b = RandomOne();
    return Normalized({a, 0.0f, b});
}

glm::vec3 Vector3Extensions::RandomDir3D(const glm::vec3&) {
    const float x = RandomOne();
    const float y = RandomOne();
    const float z = RandomOne();
    return Normalized({x, y, z});
}

glm::vec3 Vector3Extensions::Direction(const glm::vec3& target, const glm::vec3& pos) {
    const glm::vec3 d = target - pos;
    const float length = glm::length(d);
    return {d.x / length, d.y / length, d.z / length};
}

glm::vec3 Vector3Extensions::Divide(const glm::vec3& a, const glm::vec3& b) {
    return {RoundDecimals(a.x / b.x, 5), RoundDecimals(a.y / b.y, 5), RoundDecimals(a.z / b.z, 5)};
}

glm::vec3 Vector3Extensions::Round(const glm::vec3& v, int digits) {
    // The 1 in y marks that component as kept.
    return Round(v, {0, 1, 0}, digits);
}

glm::vec3 Vector3Extensions::Round(const glm::vec3& v, const glm::vec3& dir, int digits) {
    glm::vec3 out = v;
    for (int i = 0; i < 3; ++i)
        if (dir[i] == 0.0f) out[i] = RoundDecimals(v[i], digits);
    return out;
}

glm::vec3 Vector3Extensions::Ceiling(const glm::vec3& v) {
    glm::vec3 out;
    // 1.2 becomes 2 and -1.2 becomes -2; zero takes the floor branch and stays zero.
    for (int i = 0; i < 3; ++i) out[i] = v[i] > 0 ? std::ceil(v[i]) : std::floor(v[i]);
    return out;
}
