#pragma once
// Button: raises `onClick` when the pointer is pressed and released over it (or Click() is
// called, as a replay does). Its graphic (its own Image unless `targetGraphic` names another)
// is tinted with `pressedColor` and scaled by `pressedScale` while it is held down under the
// pointer, and tinted `disabledColor` while it is not interactable (presses on it then do
// nothing). Every click is traced as `ui_click` {object: the button's path}.

#include "engine/content/PersistentEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine::ui {

class Button : public Behaviour, public PointerHandler {
public:
    PersistentEvent<> onClick;
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
    float pressedScale = 0.94f;

    // Raises onClick (whether interactable or not: callers decide).
    void Click();
    void SetInteractable(bool value) { interactable = value; }
    // Held down with the pointer over it.
    bool IsPressed() const { return _pressed && _over; }

    bool AcceptsPointer() const override { return interactable; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event, bool over) override;
    void OnPointerCancel() override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    Graphic* Target() const;
    bool _pressed = false;
    bool _over = false;
};

}  // namespace engine::ui
