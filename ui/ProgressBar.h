#pragma once
// ProgressBar: a fill bar with a caption. SetProgress(p) fills p (0 empty, 1 full) and writes
// `format` with {0} = p * 100 in its shortest form (0.5 gives "50 %"); SetProgress(current,
// count) fills current / count and writes {0} = current, {1} = count (the default format shows
// only current: "3 %"). count must be positive; 0 is logged and fills nothing.

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/forms/UIBehaviour.h"

namespace Zelvic::UI {

class ProgressBar : public UIBehaviour {
public:
    engine::Ref<engine::ui::Image> bar;
    engine::Ref<engine::ui::Text> text;
    std::string format = "{0} %";

    void Reset();
    void SetProgress(float progress);
    void SetProgress(int current, int count);

protected:
    void InitInternal() override;

private:
    void Write(float fill, const std::string& caption);
};

}  // namespace Zelvic::UI
