#pragma once
// Text: a label drawn in its rectangle with one of the interface fonts (DejaVu Sans, regular or
// bold, from the Debian font package; Dear ImGui's own font when those files are missing).
// `fontSize` is in canvas units, so labels scale with the canvas. Lines break at '\n', and with
// `wrap` also at the rectangle's width; each line is aligned on its own.

#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class FontStyle { Regular, Bold };
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::FontStyle> {
    static constexpr const char* names[] = {"Regular", "Bold"};
};
template <>
struct engine::EnumNames<engine::ui::TextAlignment> {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};

namespace engine::ui {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    FontStyle font = FontStyle::Regular;
    float fontSize = 48;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = false;
    // An outline around every glyph (canvas units; 0: none), as game captions have.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    // A drop shadow offset (canvas units, y up; zero: none).
    glm::vec2 shadowOffset{0.0f};
    Color shadowColor{0, 0, 0, 0.5f};
    // How SetNumber writes a number: a fmt format with one argument ("{:.0f}", "{:.1f} %").
    std::string numberFormat = "{:.0f}";

    void SetText(const std::string& value) { text = value; }
    // Writes `value` with numberFormat (a bad format is logged and the number written plainly).
    void SetNumber(float value);
};

}  // namespace engine::ui
