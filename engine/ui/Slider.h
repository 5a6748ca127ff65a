#pragma once
// Slider: a value between `minValue` and `maxValue` that the pointer drags along the slider's
// rectangle. `fillImage` shows it as its fill amount and `handle` (anchored inside a parent that
// spans the track) moves along. Every change of the value, by the pointer or by SetValue, raises
// `onValueChanged` once with the new value; setting the value it already has raises nothing.
// Writing `value` directly bypasses the event; the slider still shows it, clamped, each frame.

#include "engine/content/FieldCodec.h"
#include "engine/content/PersistentEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::SliderDirection> {
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop",
                                            "TopToBottom"};
};

namespace engine::ui {

class Slider : public Behaviour, public PointerHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<Image> fillImage;
    Ref<RectTransform> handle;
    PersistentEvent<float> onValueChanged;

    // Clamps (and rounds, with wholeNumbers), stores, and raises onValueChanged if it changed.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // The same range changes, keeping the value inside (which may raise onValueChanged).
    void SetMinValue(float newMin);
    void SetMaxValue(float newMax);
    // The value as a fraction of the range, 0 to 1.
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    bool AcceptsPointer() const override { return interactable; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerDrag(const PointerEvent& event) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float Clamped(float v) const;
    void FollowPointer(const PointerEvent& event);
    void ShowValue();
};

}  // namespace engine::ui
