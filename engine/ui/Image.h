#pragma once
// Image: a sprite (or a plain colour, with rounded corners if asked) filling its rectangle.
// A filled image draws only `fillAmount` (0 to 1) of itself, for bars and rings.

#include "engine/content/FieldCodec.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

enum class FillMethod {
    None,        // the whole image
    Horizontal,  // from the left (fillOrigin 0) or the right (1)
    Vertical,    // from the bottom (0) or the top (1)
    Radial360,   // clockwise from the top (0) or anticlockwise (1)
};

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::FillMethod> {
    static constexpr const char* names[] = {"None", "Horizontal", "Vertical", "Radial360"};
};

namespace engine::ui {

class Image : public Graphic {
public:
    Sprite sprite;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    float fillAmount = 1;
    // Keep the sprite's aspect, fitted inside the rectangle.
    bool preserveAspect = false;
    // Rounded corners in canvas units (plain colour, or a sprite drawn unrotated).
    float cornerRadius = 0;
    // A border line inside the edge, in canvas units (0: none).
    float outlineWidth = 0;
    Color outlineColor = Color::Black();

    void SetFillAmount(float amount);
    void SetSprite(const Sprite& s) { sprite = s; }
};

}  // namespace engine::ui
