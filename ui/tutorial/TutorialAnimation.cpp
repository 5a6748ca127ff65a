/*
 * Builds the setter functions that tutorial animations call with each new value, plus two helpers
 * for their start scale and cycle length. A setter captures a Ref by value and resolves it on each
 * call, so it can outlive both its caller's variables and the element.
 */
#include "ui/tutorial/TutorialAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Zelvic::UI {

// Falls back to 1, the unscaled size, when the element is missing.
float TutorialAnimation::UniformScale(const engine::Ref<engine::ui::RectTransform>& rect) {
    engine::ui::RectTransform* r = rect.Get();
    return r ? r->GetTransform().LocalScale().x : 1.0f;
}

std::function<void(float)> TutorialAnimation::SetScale(
    engine::Ref<engine::ui::RectTransform> rect) {
    return [rect](float s) {
        if (engine::ui::RectTransform* r = rect.Get())
            r->GetTransform().SetLocalScale(glm::vec3(s));
    };
}

std::function<void(float)> TutorialAnimation::SetPivotX(
    engine::Ref<engine::ui::RectTransform> rect) {
    return [rect](float x) {
        if (engine::ui::RectTransform* r = rect.Get()) r->pivot = {x, 0.5f};
    };
}

std::function<void(float)> TutorialAnimation::SetAlpha(engine::Ref<engine::ui::Image> image) {
    return [image](float a) {
        if (engine::ui::Image* i = image.Get()) i->SetAlpha(a);
    };
}

// A zero or negative period is refused, since a repetition without length would never wait between
// cycles.
bool TutorialAnimation::HasLength(float period, const engine::Component& item) {
    if (period > 0) return true;
    engine::Log::Error(
        item.TypeName() + " on '" + item.GetObject().Name() +
        "': its cycle lasts no time (set its times in the scene); it is not animated");
    return false;
}

}  // namespace Zelvic::UI
