/*
 * Maps a tween's progress to an eased fraction. EaseValue clamps t to 0..1 and then picks one
 * curve: short formulas sit in the switch, longer ones in helpers that rely on that clamp. No
 * state is kept between calls.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas of the same steepness n, shifted and raised so that neighbours meet at 1. Since n
// equals d * d, the first reaches 1 at t = 1 / d, and the second dips to 0.75 at t = 1.5 / d.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Without the early return the end would miss its mark: at t = 1 the formula gives 1 + 0.5 / 1024,
// about 1.0005.
float OutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float period = 2 * kPi / 3;
    return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * period) + 1;
}

float OutBack(float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1;
    const float u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}

// Equal ramps, up on odd ramps and down on even ones.
float Flash(float t, int flashes) {
    // A count of zero or less acts as one ramp. With three, t = 0.4 scales to 1.2: ramp 1, 0.2
    // into it and falling, so 0.8.
    const int count = std::max(1, flashes);
    if (t >= 1) return count % 2 == 1 ? 1.0f : 0.0f;
    const float scaled = t * static_cast<float>(count);
    const int ramp = static_cast<int>(scaled);
    const float within = scaled - static_cast<float>(ramp);
    return ramp % 2 == 0 ? within : 1 - within;
}

}  // namespace

float EaseValue(Ease ease, float t, int flashes) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine:
            // kPi is rounded, so the end returns 1 itself instead of relying on the cosine.
            return t >= 1 ? 1 : 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return t >= 1 ? 1 : std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return t >= 1 ? 1 : 0.5f * (1 - std::cos(kPi * t));
        case Ease::SmoothStep:
            return t * t * (3 - 2 * t);
        case Ease::OutBounce:
            return t >= 1 ? 1 : OutBounce(t);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::OutBack:
            return t >= 1 ? 1 : OutBack(t);
        case Ease::Flash:
            return Flash(t, flashes);
    }
    return t;
}

}  // namespace engine
