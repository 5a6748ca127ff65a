/*
 * Computes easing curves as plain functions without state. EaseValue picks one by its enum value,
 * and the helpers above the curves round each power, sine and cosine to float.
 */
#include "util/EasingsHelper.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kElasticPeriod = 2.0943952f;  // 2 pi / 3
constexpr float kBounceN = 7.5625f;
constexpr float kBounceD = 2.75f;

// Single-precision maths as the curves are defined: the operation in double, the result in float.
float Pow(float b, float e) {
    return static_cast<float>(std::pow(static_cast<double>(b), static_cast<double>(e)));
}
float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
}  // namespace

float EasingsHelper::EaseValue(float x, EaseType ease) {
    switch (ease) {
        case EaseType::easeInOutSine:
            return easeInOutSine(x);
        case EaseType::easeOutBounce:
            return easeOutBounce(x);
        case EaseType::easeOutElastic:
            return easeOutElastic(x);
        default:
            return x;
    }
}

float EasingsHelper::easeInOutSine(float x) {
    // The cosine runs from 1 to -1, so x = 0, 0.5 and 1 give 0, 0.5 and 1.
    return (Cos(kPi * x) - 1.0f) * -0.5f;
}

float EasingsHelper::easeOutElastic(float x) {
    // The swing shrinks by half for every 0.1 of x. At x = 0 the scale is 1 and the sine is -1, so
    // the curve starts at 0.
    const float scale = Pow(2.0f, -10.0f * x);
    return 1.0f + scale * Sin((10.0f * x - 0.75f) * kElasticPeriod);
}

float EasingsHelper::easeOutBounce(float x) {
    const float n = kBounceN, d = kBounceD;
    // kBounceN is kBounceD squared, so this arc reaches 1 at x = 1 / d.
    if (x < 1.0f / d) return n * x * x;
    if (x < 2.0f / d) {
        // Centred at 1.5 / d, this arc dips to 0.75 and is back at 1 at both ends, since n * (0.5
        // / d)^2 = 0.25. The later arcs join the same way.
        const float u = x - 1.5f / d;
        return 0.75f + n * u * u;
    }
    // This one threshold is compared in double precision.
    if (static_cast<double>(x) < 2.5 / static_cast<double>(d)) {
        const float u = x - 2.25f / d;
        return 0.9375f + n * u * u;
    }
    const float u = x - 2.625f / d;
    return 0.984375f + n * u * u;
}
