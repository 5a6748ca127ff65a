/*
 * Shows progress as a filled image with a formatted caption. Both SetProgress overloads reduce
 * their input to a fill fraction and a caption and hand them to Write, the one place that touches
 * the image and the label.
 */
#include "ui/ProgressBar.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "ui/CompositeFormat.h"

using Zelvic::UI::ProgressBar;

BL_REGISTER_COMPONENT(ProgressBar, t) {
    t.Base<Zelvic::UI::UIBehaviour>();
    t.Field("bar", &ProgressBar::bar);
    t.Field("text", &ProgressBar::text);
    t.Field("format", &ProgressBar::format);
    t.Operation("Reset", &ProgressBar::Reset);
    // The casts pick one overload each, since the bare name would be ambiguous, and the two get
    // separate operation names.
    t.Operation("SetProgress",
                static_cast<void (ProgressBar::*)(float)>(&ProgressBar::SetProgress));
    t.Operation("SetProgressCounted",
                static_cast<void (ProgressBar::*)(int, int)>(&ProgressBar::SetProgress));
}

namespace Zelvic::UI {

void ProgressBar::InitInternal() {
    SetProgress(0.0f);
}

void ProgressBar::Reset() {
    SetProgress(0.0f);
}

void ProgressBar::SetProgress(float progress) {
    Write(progress, FormatComposite(format, "ProgressBar.format", progress * 100.0f));
}

void ProgressBar::SetProgress(int current, int count) {
    if (count <= 0) {
        engine::Log::Error("ProgressBar.SetProgress: the count must be positive, not " +
                           std::to_string(count));
        return;
    }
    // Dividing as floats keeps the fraction: 3 of 10 fills 0.3, where integer division would give
    // 0.
    Write(static_cast<float>(current) / static_cast<float>(count),
          FormatComposite(format, "ProgressBar.format", current, count));
}

// Updates whichever part is set before logging, so a bar without a label still fills.
void ProgressBar::Write(float fill, const std::string& caption) {
    if (engine::ui::Image* image = bar.Get()) image->SetFillAmount(fill);
    if (engine::ui::Text* label = text.Get()) label->SetText(caption);
    if (!bar || !text)
        engine::Log::Error("ProgressBar on '" + GetObject().Name() + "': bar or text is not set");
}

}  // namespace Zelvic::UI
