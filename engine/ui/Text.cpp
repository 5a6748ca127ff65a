/*
 * Formats numbers into the label's string and registers the component's fields and operations with
 * the content system.
 */
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {

void Text::SetNumber(float value) {
    try {
        // The format is a field, not a literal, so fmt::runtime moves its check from compile time
        // to this call. "{:.1f} %" turns 12.34 into "12.3 %".
        text = fmt::format(fmt::runtime(numberFormat), value);
    } catch (const fmt::format_error& e) {
        Log::Error(
            fmt::format("Text on '{}': numberFormat \"{}\" is not a format for one number ({})",
                        GetObject().Name(), numberFormat, e.what()));
        // The throw came before the assignment above, so without this the label would keep its
        // previous text.
        text = fmt::format("{}", value);
    }
}

}  // namespace engine::ui

using engine::ui::Text;

BL_REGISTER_COMPONENT(Text, t) {
    engine::ui::DescribeGraphic<Text>(t);
    t.Field("text", &Text::text);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("outlineWidth", &Text::outlineWidth);
    t.Field("outlineColor", &Text::outlineColor);
    t.Field("shadowOffset", &Text::shadowOffset);
    t.Field("shadowColor", &Text::shadowColor);
    t.Field("numberFormat", &Text::numberFormat);
    t.Operation("SetText", &Text::SetText);
    t.Operation("SetNumber", &Text::SetNumber);
}
