/*
 * Turns a haptic pattern into a rumble of the first open controller. DoPlay finds the controller,
 * takes the pattern's spec, scales both strengths to SDL's 16-bit range and counts the rumbles SDL
 * accepts.
 */
#include "engine/services/GamepadHaptics.h"

#include <SDL.h>

namespace engine {
namespace {

// Strength and length of each pattern, after the feel of a phone's impact feedback: the two
// outcome patterns are long and distinct, the three impacts short and graded.
constexpr RumbleSpec kSuccess{0.35f, 0.75f, 180};
constexpr RumbleSpec kFailure{0.9f, 0.5f, 350};
constexpr RumbleSpec kLight{0.15f, 0.3f, 40};
constexpr RumbleSpec kMedium{0.45f, 0.55f, 70};
constexpr RumbleSpec kHeavy{1.0f, 0.8f, 110};

// Finds only controllers that are already open: SDL_GameControllerFromInstanceID returns null for
// an unopened one, and the search moves on.
SDL_GameController* FirstOpenController() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c =
                SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
            return c;
    }
    return nullptr;
}

// Maps 0..1 to 0..65535, clamped because converting an out-of-range float to an integer is
// undefined; 0.35 becomes 22937.
Uint16 MotorStrength(float strength) {
    if (strength <= 0) return 0;
    if (strength >= 1) return 0xFFFF;
    return static_cast<Uint16>(strength * 0xFFFF);
}

}  // namespace

RumbleSpec GamepadHaptics::SpecFor(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Success:
            return kSuccess;
        case HapticPattern::Failure:
            return kFailure;
        case HapticPattern::Light:
            return kLight;
        case HapticPattern::Medium:
            return kMedium;
        case HapticPattern::Heavy:
            return kHeavy;
    }
    return kLight;
}

void GamepadHaptics::DoPlay(HapticPattern pattern) {
    SDL_GameController* controller = FirstOpenController();
    if (!controller) return;
    const RumbleSpec spec = SpecFor(pattern);
    // SDL returns 0 on success, so a controller without rumble leaves the count as it was.
    if (SDL_GameControllerRumble(controller, MotorStrength(spec.lowFrequency),
                                 MotorStrength(spec.highFrequency),
                                 static_cast<Uint32>(spec.milliseconds)) == 0)
        ++_rumbles;
}

}  // namespace engine
