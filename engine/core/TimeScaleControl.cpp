#include "engine/core/TimeScaleControl.h"

#include <algorithm>

namespace engine {
namespace {

// Effects end when what is left is below this (the sum of fixed frame times is not exact).
constexpr double kFinishedEpsilon = 1e-6;

}  // namespace

void TimeScaleControl::SetBase(float scale) {
    _base = std::max(scale, 0.0f);
}

void TimeScaleControl::StartEffect(const std::string& name, float scale, float seconds) {
    if (!(seconds > 0)) return;
    scale = std::clamp(scale, 0.0f, 1.0f);
    if (Effect* running = Find(name)) {
        running->scale = std::min(running->scale, scale);
        if (seconds > running->remaining) {
            running->remaining = seconds;
            running->ranLastFrame = false;  // the new time starts with the next frame
        }
        return;
    }
    _effects.push_back({name, scale, seconds, false});
}

void TimeScaleControl::StopEffect(const std::string& name) {
    std::erase_if(_effects, [&](const Effect& e) { return e.name == name; });
}

void TimeScaleControl::StopAllEffects() {
    _effects.clear();
}

bool TimeScaleControl::IsRunning(const std::string& name) const {
    return Find(name) != nullptr;
}

float TimeScaleControl::Remaining(const std::string& name) const {
    const Effect* e = Find(name);
    return e ? float(e->remaining) : 0.0f;
}

float TimeScaleControl::Current() const {
    float scale = _base;
    for (const Effect& e : _effects) scale *= e.scale;
    return scale;
}

float TimeScaleControl::BeginFrame(double unscaledDt) {
    // `unscaledDt` is how long the previous frame took: an effect counts it only when that frame
    // ran with it (not a frame that started before it, nor one frozen by the base).
    for (Effect& e : _effects)
        if (e.ranLastFrame) e.remaining -= unscaledDt;
    std::erase_if(_effects, [](const Effect& e) { return e.remaining < kFinishedEpsilon; });
    for (Effect& e : _effects) e.ranLastFrame = _base > 0;
    return Current();
}

TimeScaleControl::Effect* TimeScaleControl::Find(const std::string& name) {
    for (Effect& e : _effects)
        if (e.name == name) return &e;
    return nullptr;
}

const TimeScaleControl::Effect* TimeScaleControl::Find(const std::string& name) const {
    return const_cast<TimeScaleControl*>(this)->Find(name);
}

}  // namespace engine
