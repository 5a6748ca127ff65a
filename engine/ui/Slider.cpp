/*
 * Turns pointer positions and direct calls into a clamped value and shows it through a fill image
 * and a handle. A press or drag becomes a fraction of the rectangle along the slider's direction,
 * then goes through SetNormalizedValue to SetValue, where the change event is raised. ShowValue
 * also runs in LateUpdate, so fields written directly still reach the screen.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

float Slider::Clamped(float v) const {
    // The limits are sorted because std::clamp requires low <= high, so a range entered backwards
    // (min 10, max 0) still works.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    v = std::clamp(v, low, high);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float newValue) {
    const float v = Clamped(newValue);
    // Comparing after the clamp keeps a push past the end silent: at value 1 of 0 to 1,
    // SetValue(5) returns here.
    if (v == value) return;
    value = v;
    ShowValue();
    onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float newValue) {
    value = Clamped(newValue);
    ShowValue();
}

void Slider::SetMinValue(float newMin) {
    minValue = newMin;
    // Clamps the stored value again: raising the minimum to 5 turns a value of 3 into 5 and raises
    // the event.
    SetValue(value);
}

void Slider::SetMaxValue(float newMax) {
    maxValue = newMax;
    SetValue(value);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) return 0;
    return std::clamp((Clamped(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue + (maxValue - minValue) * fraction);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    FollowPointer(event);
}

void Slider::OnPointerDrag(const PointerEvent& event) {
    FollowPointer(event);
}

void Slider::FollowPointer(const PointerEvent& event) {
    auto* rect = GetObject().GetComponent<RectTransform>();
    if (!rect) return;
    const Placement p = rect->CurrentPlacement();
    if (!p.valid || p.local.size.x <= 0 || p.local.size.y <= 0) return;
    const glm::vec2 local =
        p.ToLocal(WindowToScreen(event.position, static_cast<float>(Screen::Height())));
    // local.min is negative for a centred pivot: 200 units wide, min.x is -100, so local x 50
    // gives 0.75.
    const glm::vec2 t = (local - p.local.min) / p.local.size;
    float fraction = 0;
    switch (direction) {
        case SliderDirection::LeftToRight:
            fraction = t.x;
            break;
        case SliderDirection::RightToLeft:
            fraction = 1 - t.x;
            break;
        case SliderDirection::BottomToTop:
            fraction = t.y;
            break;
        case SliderDirection::TopToBottom:
            fraction = 1 - t.y;
            break;
    }
    SetNormalizedValue(std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::Awake() {
    ShowValue();
}

void Slider::LateUpdate() {
    ShowValue();
}

void Slider::ShowValue() {
    const float n = NormalizedValue();
    if (Image* fill = fillImage.Get()) fill->fillAmount = n;
    if (RectTransform* h = handle.Get()) {
        const bool horizontal =
            direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
        const bool reversed =
            direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
        const int axis = horizontal ? 0 : 1;
        const float at = reversed ? 1 - n : n;
        // Equal anchors pin the handle to one fraction of its parent on this axis; the other axis
        // keeps its anchors.
        h->anchorMin[axis] = at;
        h->anchorMax[axis] = at;
    }
}

}  // namespace engine::ui

using engine::ui::Slider;

BL_REGISTER_COMPONENT(Slider, t) {
    t.Base<engine::Behaviour>();
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("value", &Slider::value);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("interactable", &Slider::interactable);
    t.Field("direction", &Slider::direction);
    t.Field("fillImage", &Slider::fillImage);
    t.Field("handle", &Slider::handle);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Operation("SetValue", &Slider::SetValue);
    t.Operation("SetMinValue", &Slider::SetMinValue);
    t.Operation("SetMaxValue", &Slider::SetMaxValue);
}
