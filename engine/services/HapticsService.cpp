/*
 * Names haptic patterns and gates playing them on the switch: a pattern is traced first and then
 * handed to the backend's DoPlay.
 */
#include "engine/services/HapticsService.h"

#include "engine/core/Trace.h"
#include "engine/core/Value.h"

namespace engine {

const char* HapticPatternName(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Success:
            return "success";
        case HapticPattern::Failure:
            return "failure";
        case HapticPattern::Light:
            return "light";
        case HapticPattern::Medium:
            return "medium";
        case HapticPattern::Heavy:
            return "heavy";
    }
    // Only a value outside the enum gets here; GamepadHaptics::SpecFor falls back to light too.
    return "light";
}

void HapticsService::Play(HapticPattern pattern) {
    if (!_enabled) return;
    Trace::Event("haptic", Value::MakeObject({{"pattern", HapticPatternName(pattern)}}));
    DoPlay(pattern);
}

}  // namespace engine
