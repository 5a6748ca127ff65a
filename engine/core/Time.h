#pragma once
// Time of a world. Static accessors read the current world (World::Current()).
//
// Scaled time advances by the frame time times the time scale; at time scale 0 it stands
// still: no physics steps, no scaled clock, no timed waits. Unscaled time always advances.
// Headless runs use a fixed frame time, so every run is deterministic.
//
// The time scale has one owner, TimeScaleControl (see there): SetTimeScale sets its base, and
// timed effects (hit-stop, slow motion) multiply it. TimeScale() is the composed scale.

#include <cstdint>
#include <string>

#include "engine/core/TimeScaleControl.h"

namespace engine {

class Time {
public:
    // Instance side, owned by the World.
    double ScaledTime() const { return _time; }
    double UnscaledTime() const { return _unscaledTime; }
    float DeltaTimeValue() const { return _deltaTime; }
    float UnscaledDeltaTimeValue() const { return _unscaledDeltaTime; }
    float TimeScaleValue() const { return _timeScale; }
    int64_t FrameCount() const { return _frameCount; }
    float FixedDeltaTimeValue() const { return _fixedDeltaTime; }
    int TargetFrameRateValue() const { return _targetFrameRate; }
    bool InFixedStep() const { return _inFixedStep; }

    // Static facade over the current world.
    static float DeltaTime();  // scaled frame time (fixed step inside FixedUpdate)
    static float UnscaledDeltaTime();
    static float TimeSinceStart();  // scaled clock, seconds
    static float UnscaledTimeSinceStart();
    static int FrameIndex();  // frame counter, 0 for the first frame
    // The composed scale: the base times every running effect.
    static float TimeScale();
    // Sets the base scale (below 0 counts as 0). Every change of the composed scale, from here,
    // from an effect or at a frame's start, is traced as `time_scale` {value}.
    static void SetTimeScale(float scale);
    // A named timed change of pace, `seconds` of unscaled time (see TimeScaleControl).
    static void StartTimeEffect(const std::string& name, float scale, float seconds);
    static void StopTimeEffect(const std::string& name);
    static bool TimeEffectRunning(const std::string& name);
    static float FixedDeltaTime();
    // The length of a physics step, seconds (0.02 unless set); a value that is not above 0 is
    // ignored. Takes effect from the next frame's steps.
    static void SetFixedDeltaTime(float seconds);
    static int TargetFrameRate();  // -1: unlimited
    static void SetTargetFrameRate(int fps);

    const TimeScaleControl& ScaleControl() const { return _scaleControl; }

private:
    friend class World;
    // Called by the world at the start of each frame: the effects advance and the frame's scale
    // is set.
    void BeginFrameScale(double unscaledDt);
    void ApplyScale(float scale);

    TimeScaleControl _scaleControl;
    double _time = 0;
    double _unscaledTime = 0;
    double _fixedTime = 0;
    double _fixedAccumulator = 0;
    double _scaledDeltaExact = 0;
    float _deltaTime = 0;
    float _unscaledDeltaTime = 0;
    float _timeScale = 1;
    float _fixedDeltaTime = 0.02f;
    int64_t _frameCount = 0;
    int _targetFrameRate = -1;
    bool _inFixedStep = false;
};

}  // namespace engine
