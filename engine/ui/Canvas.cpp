#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

float Canvas::ScaleFactorFor(const glm::vec2& screenSize) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
        screenSize.y <= 0)
        return 1;
    // Blend in log space, so matching half way between width and height treats a window twice
    // as wide and half as tall as the reference like the reference itself.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    const float match = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::ScaleFactor() const {
    return ScaleFactorFor(
        {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
}

glm::vec2 Canvas::Size() const {
    return SizeFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
}

void Canvas::OnEnable() {
    if (UiSystem* system = UiSystem::Current()) system->Add(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* system = UiSystem::Current()) system->Remove(*this);
}

}  // namespace engine::ui

using engine::ui::Canvas;

BL_REGISTER_COMPONENT(Canvas, t) {
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.Field("sortingOrder", &Canvas::sortingOrder);
}
