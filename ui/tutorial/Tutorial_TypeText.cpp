/*
 * Types a label's text out one character at a time. Play takes the full text, splits it into code
 * points and starts a counted repeat whose steps append to the label. The member _unfinished
 * carries the full text from one Play to the next until the last step clears it.
 */
#include "ui/tutorial/Tutorial_TypeText.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "util/CoroutineUtil.h"

using Zelvic::UI::Tutorial_TypeText;

BL_REGISTER_COMPONENT(Tutorial_TypeText, t) {
    t.Base<Zelvic::UI::TutorialItem>();
    t.Field("text", &Tutorial_TypeText::text);
    t.Field("time", &Tutorial_TypeText::time);
    t.Field("timeType", &Tutorial_TypeText::timeType);
}

namespace Zelvic::UI {

namespace {

// The text split into its characters (UTF-8 code points, continuation bytes kept with theirs).
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (unsigned char c : text) {
        // Continuation bytes have the form 10xxxxxx and join the character before them. One at the
        // very start has nothing to join and becomes an entry of its own.
        if ((c & 0xC0) == 0x80 && !out.empty())
            out.back() += static_cast<char>(c);
        else
            out.emplace_back(1, static_cast<char>(c));
    }
    return out;
}

}  // namespace

void Tutorial_TypeText::Play() {
    StartOver();
    engine::ui::Text* label = text.Get();
    if (!label) {
        engine::Log::Error("Tutorial_TypeText on '" + GetObject().Name() + "': text is not set");
        return;
    }
    const std::string whole = _unfinished.value_or(label->text);
    auto characters = std::make_shared<std::vector<std::string>>(Characters(whole));
    label->SetText("");
    if (characters->empty()) return;
    // Set before the repeat starts, because with a period of 0 all steps run inside that call and
    // the last one resets it.
    _unfinished = whole;
    const int count = static_cast<int>(characters->size());
    // The count is at least 1 here, so the division is defined. A time of 2 over 4 characters
    // gives 0.5 each.
    const float period =
        timeType == TimeType::TimeForEachChar ? time : time / static_cast<float>(count);
    const engine::Ref<engine::ui::Text> target = text;
    const engine::Ref<Tutorial_TypeText> self(this);
    CoroutineUtil::Repeat(*this, period, count, [target, characters, self, count](int i) {
        if (engine::ui::Text* t = target.Get())
            t->SetText(t->text + (*characters)[static_cast<size_t>(i)]);
        if (i == count - 1)
            if (Tutorial_TypeText* item = self.Get()) item->_unfinished.reset();
    });
}

}  // namespace Zelvic::UI
