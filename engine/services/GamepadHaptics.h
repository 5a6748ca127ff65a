#pragma once
// GamepadHaptics: the desktop backend of HapticsService. Each pattern rumbles the first open game
// controller with the pattern's strength and length; without SDL's game-controller subsystem or
// without a controller, a pattern is only traced (by HapticsService).

#include "engine/services/HapticsService.h"

namespace engine {

struct RumbleSpec {
    float lowFrequency;   // strength of the low-frequency motor, 0..1
    float highFrequency;  // strength of the high-frequency motor, 0..1
    int milliseconds;
};

class GamepadHaptics final : public HapticsService {
public:
    static RumbleSpec SpecFor(HapticPattern pattern);
    // Patterns that reached a controller.
    int Rumbles() const { return _rumbles; }

protected:
    void DoPlay(HapticPattern pattern) override;

private:
    int _rumbles = 0;
};

}  // namespace engine
