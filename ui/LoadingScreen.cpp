/*
 * Animates a caption by working out its dots afresh from the game clock each frame, so no counter
 * is kept between frames.
 */
#include "ui/LoadingScreen.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/World.h"

BL_REGISTER_COMPONENT(LoadingScreen, t) {
    t.Base<engine::Behaviour>();
    t.Field("loadingLabel", &LoadingScreen::loadingLabel);
    t.Field("loadingText", &LoadingScreen::loadingText);
    t.Field("dotsSpeed", &LoadingScreen::dotsSpeed);
}

std::string LoadingScreen::CaptionAt(double seconds) const {
    // The remainder stays below DotSteps, so there are at most 3 dots: 3.7 seconds at dotsSpeed 2
    // is 7.4 steps, remainder 3.4, three dots.
    const double steps = std::fmod(seconds * dotsSpeed, double(DotSteps));
    // A negative speed (or a clock that is not finite) shows no dots.
    const int dots = steps > 0 ? static_cast<int>(std::floor(steps)) : 0;
    return loadingText + std::string(static_cast<size_t>(dots), '.');
}

void LoadingScreen::Update() {
    if (!GetObject().ActiveSelf()) return;
    if (engine::ui::Text* label = loadingLabel.Get())
        label->SetText(CaptionAt(GetObject().GetWorld().GetTime().ScaledTime()));
}
