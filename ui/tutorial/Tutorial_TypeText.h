#pragma once
// Tutorial_TypeText: a caption that types itself out. Play takes the label's current text,
// clears the label and appends one character (a UTF-8 code point) per period: `time` with
// TimeForEachChar, `time` / characters with FullTime. The first character shows one period after
// Play. A typing that did not finish (played again, or hidden, part-way) keeps the whole text:
// the next Play types that, not the part the label shows.

#include <optional>
#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/tutorial/TutorialItem.h"

namespace Zelvic::UI {

class Tutorial_TypeText : public TutorialItem {
public:
    enum class TimeType { TimeForEachChar = 0, FullTime = 1 };

    engine::Ref<engine::ui::Text> text;
    float time = 0;  // seconds
    TimeType timeType = TimeType::TimeForEachChar;

    void Play() override;

private:
    std::optional<std::string> _unfinished;  // the whole text while it is being typed
};

}  // namespace Zelvic::UI

template <>
struct engine::EnumNames<Zelvic::UI::Tutorial_TypeText::TimeType> {
    static constexpr const char* names[] = {"TimeForEachChar", "FullTime"};
};
