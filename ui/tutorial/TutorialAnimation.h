#pragma once
// Setters the tutorial items animate with: each writes one value of an interface element and
// does nothing once the element is gone.

#include <functional>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Zelvic::UI {

class TutorialAnimation {
public:
    // The element's scale on x (the items keep the three axes equal).
    static float UniformScale(const engine::Ref<engine::ui::RectTransform>& rect);
    // The same scale on all three axes.
    static std::function<void(float)> SetScale(engine::Ref<engine::ui::RectTransform> rect);
    // The horizontal pivot; the vertical one is held at 0.5.
    static std::function<void(float)> SetPivotX(engine::Ref<engine::ui::RectTransform> rect);
    static std::function<void(float)> SetAlpha(engine::Ref<engine::ui::Image> image);
    // Whether an endless repetition of `period` seconds can run (logged, naming the item, if not).
    static bool HasLength(float period, const engine::Component& item);
};

}  // namespace Zelvic::UI
