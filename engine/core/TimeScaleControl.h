#pragma once
// TimeScaleControl: the one owner of a world's time scale. Everything that changes the pace of
// the game goes through it, and the scale the frame loop uses is what it composes:
//
//   scale = base × the scale of every running effect
//
// - The base (Time::SetTimeScale) is a plain setting that stays until set again: the ads put it
//   to 0 while an interstitial covers the screen and back to 1 when it is closed.
// - An effect (Time::StartTimeEffect) is a named, timed change of pace: a hit-stop (scale 0 for
//   50 ms), a slow motion (0.3 for a second). Its duration is unscaled seconds, counted from the
//   first frame that runs with it, and it only counts down while the base is above 0: an ad
//   shown during a slow motion freezes the game, and closing it gives back the slow motion with
//   the time it had left. Starting an effect under a name that is running keeps the one effect
//   with the lower scale and the longer of the two remaining times, so repeated hit-stops do not
//   pile up.
//
// Frame order: the world calls BeginFrame at the start of each frame with that frame's unscaled
// time; it counts down the effects that the previous frame ran with (so an effect started during
// frame N covers frames N+1 onwards: 50 ms are frames N+1 to N+3 at 60 frames a second), drops
// the finished ones and returns the scale of this frame. A change made
// during a frame (a new base, an effect started or stopped) is visible at once through Current()
// and takes effect on the frame time from the next frame.

#include <string>
#include <vector>

namespace engine {

class TimeScaleControl {
public:
    void SetBase(float scale);  // below 0 counts as 0
    float Base() const { return _base; }

    // `scale` 0..1 (clamped), `seconds` of unscaled time (nothing happens for 0 or less).
    void StartEffect(const std::string& name, float scale, float seconds);
    void StopEffect(const std::string& name);
    void StopAllEffects();
    bool IsRunning(const std::string& name) const;
    // Unscaled seconds left of the effect; 0 when it is not running.
    float Remaining(const std::string& name) const;

    float Current() const;
    float BeginFrame(double unscaledDt);

private:
    struct Effect {
        std::string name;
        float scale;
        double remaining;
        bool ranLastFrame;  // the frame before this one ran with it (and was not frozen)
    };
    Effect* Find(const std::string& name);
    const Effect* Find(const std::string& name) const;

    float _base = 1.0f;
    std::vector<Effect> _effects;
};

}  // namespace engine
