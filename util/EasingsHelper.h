#pragma once
// Easing curves over a 0..1 parameter, in single precision. x is not clamped: outside 0..1
// every curve continues its formula.

enum class EaseType { easeNone = 0, easeInOutSine = 1, easeOutBounce = 2, easeOutElastic = 3 };

class EasingsHelper {
public:
    // The curve for `ease`; x itself for easeNone and any other value.
    static float EaseValue(float x, EaseType ease);
    // 1 + 2^(-10x) sin((10x - 0.75) 2pi/3); 1.00048828125 at 1, by design.
    static float easeOutElastic(float x);
    static float easeOutBounce(float x);

private:
    static float easeInOutSine(float x);
};
