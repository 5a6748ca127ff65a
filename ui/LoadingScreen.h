#pragma once
// LoadingScreen: an animated loading caption. Each frame while its own object is active (its own
// flag) the label reads loadingText followed by floor((clock * dotsSpeed) mod 4) dots, the clock
// being the scaled game clock: with dotsSpeed 1, "Loading" for a second, then ".", "..", "...".

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class LoadingScreen : public engine::Behaviour {
public:
    static constexpr int DotSteps = 4;

    engine::Ref<engine::ui::Text> loadingLabel;
    std::string loadingText = "Loading";
    float dotsSpeed = 1.0f;  // dot steps per second

    // The caption for a clock time, in seconds.
    std::string CaptionAt(double seconds) const;

protected:
    void Update() override;
};
