#include "engine/camera/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/render/detail/LiveList.h"

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// A smooth wobble in -1..1 from two sines whose ratio is irrational, so it never repeats.
float Wobble(double t, double frequency, double phase) {
    return float(0.6 * std::sin(kTwoPi * frequency * t + phase) +
                 0.4 * std::sin(kTwoPi * frequency * 1.618034 * t + phase * 2.3));
}

}  // namespace

void CameraShake::Shake(float strength) {
    if (!(strength > 0)) return;
    _trauma = std::min(1.0f, _trauma + strength);
    // To the thousandth: the float's binary tail would only make the trace harder to read.
    Trace::Event("shake",
                 Value::MakeObject({{"strength", std::round(double(strength) * 1000.0) / 1000.0}}));
}

void CameraShake::RemoveOffset() {
    if (!_applied) return;
    _applied = false;
    Transform& t = GetTransform();
    // Something else placed the object since (a rig, a camera that copies one): leave it.
    if (t.Position() != _shakenPosition || t.Rotation() != _shakenRotation) return;
    t.SetPositionAndRotation(_steadyPosition, _steadyRotation);
}

void CameraShake::ApplyOffset(float unscaledDt, double unscaledTime) {
    if (_trauma <= 0) return;
    const float amount = _trauma * _trauma;
    Transform& t = GetTransform();
    _steadyPosition = t.Position();
    _steadyRotation = t.Rotation();
    _offset = (t.Right() * Wobble(unscaledTime, frequency, 0.0) +
               t.Up() * Wobble(unscaledTime, frequency * 0.87, 1.7)) *
              (maxOffset * amount);
    const glm::quat roll =
        glm::angleAxis(glm::radians(maxRoll * amount * Wobble(unscaledTime, frequency * 0.5, 3.1)),
                       glm::vec3(0, 0, 1));
    _shakenPosition = t.Position() + _offset;
    _shakenRotation = t.Rotation() * roll;
    t.SetPositionAndRotation(_shakenPosition, _shakenRotation);
    // Read back what the transform holds, so the comparison in RemoveOffset is exact.
    _shakenPosition = t.Position();
    _shakenRotation = t.Rotation();
    _applied = true;
    _trauma = std::max(0.0f, _trauma - decay * unscaledDt);
}

void CameraShake::OnEnable() {
    detail::LiveList<CameraShake>::Add(this);
}

void CameraShake::OnDisable() {
    RemoveOffset();
    detail::LiveList<CameraShake>::Remove(this);
}

}  // namespace engine

using engine::CameraShake;
BL_REGISTER_COMPONENT(CameraShake, t) {
    t.Field("maxOffset", &CameraShake::maxOffset);
    t.Field("maxRoll", &CameraShake::maxRoll);
    t.Field("frequency", &CameraShake::frequency);
    t.Field("decay", &CameraShake::decay);
    t.Operation("Shake", &CameraShake::Shake);
}
