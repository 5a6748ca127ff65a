#pragma once
// Graphic: what an interface element draws (Image, Text), with its colour and whether it takes
// the pointer. Colours are display colours (0..1, with alpha), multiplied by a run-time tint
// that buttons set while pressed or disabled.

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine::ui {

class Graphic : public Component {
public:
    Color color = Color::White();
    // Whether a press over it is caught here (and goes to the nearest Button, Slider or
    // joystick at or above it) instead of passing to what lies behind.
    bool raycastTarget = true;

    // Sets the alpha of `color`, keeping red, green and blue.
    void SetAlpha(float alpha) { color.a = alpha; }
    void SetColor(const Color& c) { color = c; }

    // The colour drawn: `color` times the tint.
    Color DrawColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }
    Color tint = Color::White();  // run time only

protected:
    // Announce the graphic to its object's RectTransform (RectTransform::DrawnImage).
    void OnEnable() override;
    void OnDisable() override;
};

// Registers Graphic's fields and operations on a derived type (in its BL_REGISTER_COMPONENT).
template <class T, class Builder>
void DescribeGraphic(Builder& t) {
    t.Field("color", static_cast<Color T::*>(&T::color));
    t.Field("raycastTarget", static_cast<bool T::*>(&T::raycastTarget));
    t.Operation("SetAlpha", static_cast<void (T::*)(float)>(&T::SetAlpha));
    t.Operation("SetColor", static_cast<void (T::*)(const Color&)>(&T::SetColor));
}

}  // namespace engine::ui
