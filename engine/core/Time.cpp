/*
 * Gives static access to the clock of the current world, so a world must be current when these are
 * called. Scale changes go through _scaleControl, and ApplyScale copies the result into
 * _timeScale, which TimeScale reads.
 */
#include "engine/core/Time.h"

#include "engine/core/Contract.h"

#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {
namespace {

Time& Current() {
    World* world = World::Current();
    BL_REQUIRE(world, "Time used without a world");
    return world->GetTime();
}

}  // namespace

// Inside a fixed step this gives the fixed step length, so the same code can be used in both kinds
// of update.
float Time::DeltaTime() {
    const Time& t = Current();
    return t._inFixedStep ? t._fixedDeltaTime : t._deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Current()._unscaledDeltaTime;
}
float Time::TimeSinceStart() {
    return static_cast<float>(Current()._time);
}
float Time::UnscaledTimeSinceStart() {
    return static_cast<float>(Current()._unscaledTime);
}
int Time::FrameIndex() {
    return static_cast<int>(Current()._frameCount);
}
float Time::TimeScale() {
    return Current()._timeScale;
}
float Time::FixedDeltaTime() {
    return Current()._fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN values are ignored and the old step stays.
    if (seconds > 0) Current()._fixedDeltaTime = seconds;
}
int Time::TargetFrameRate() {
    return Current()._targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Current()._targetFrameRate = fps;
}

void Time::SetTimeScale(float scale) {
    Time& t = Current();
    t._scaleControl.SetBase(scale);
    // Applies what the control reports, not the argument, since the control also holds the named
    // effects.
    t.ApplyScale(t._scaleControl.Current());
}

void Time::StartTimeEffect(const std::string& name, float scale, float seconds) {
    Time& t = Current();
    t._scaleControl.StartEffect(name, scale, seconds);
    t.ApplyScale(t._scaleControl.Current());
}

void Time::StopTimeEffect(const std::string& name) {
    Time& t = Current();
    t._scaleControl.StopEffect(name);
    t.ApplyScale(t._scaleControl.Current());
}

bool Time::TimeEffectRunning(const std::string& name) {
    return Current()._scaleControl.IsRunning(name);
}

void Time::BeginFrameScale(double unscaledDt) {
    // The control is given unscaled time, so a scale of 0 does not bring its own clock to a halt.
    ApplyScale(_scaleControl.BeginFrame(unscaledDt));
}

void Time::ApplyScale(float scale) {
    // Leaves early when nothing changed, so calling this once a frame does not fill the trace with
    // equal values.
    if (_timeScale == scale) return;
    _timeScale = scale;
    Trace::Event("time_scale", Value::MakeObject({{"value", scale}}));
}

}  // namespace engine
