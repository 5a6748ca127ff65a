#pragma once
// Ease: the curves a tween follows from its start (0) to its end (1).
//
// Every curve gives 0 at t = 0 and exactly 1 at t = 1, except Flash with an even number of
// flashes, which ends back at 0. Between the ends OutBack and OutElastic overshoot 1.

namespace engine {

template <class E>
struct EnumNames;  // scene-file names of enum values (engine/content/FieldCodec.h)

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    SmoothStep,  // 3t² − 2t³
    OutBounce,
    OutElastic,
    OutBack,
    // The value runs from start to end and back `flashes` times in equal linear ramps:
    // 0 → 1 → 0 → 1 for three flashes (the default), so it ends at 1 when the count is odd.
    Flash,
};

template <>
struct EnumNames<Ease> {
    static constexpr const char* names[] = {"Linear",     "InQuad",    "OutQuad",    "InOutQuad",
                                            "InCubic",    "OutCubic",  "InOutCubic", "InSine",
                                            "OutSine",    "InOutSine", "SmoothStep", "OutBounce",
                                            "OutElastic", "OutBack",   "Flash"};
};

constexpr int kDefaultFlashes = 3;

// The eased value for t in [0, 1]; t outside is clamped. `flashes` only matters for Flash.
float EaseValue(Ease ease, float t, int flashes = kDefaultFlashes);

}  // namespace engine
