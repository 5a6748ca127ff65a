/*
 * Turns pointer events into a held state and a click, and shows that state on the graphic. Pointer
 * handlers only set two flags; the look is derived from them in LateUpdate, so a change shows at
 * the next one.
 */
#include "engine/ui/Button.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Button::Click() {
    std::string path = GetObject().Name();
    // Walks up to the root, putting each parent's name in front.
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
        path = t->GetObject().Name() + "/" + path;
    Trace::Event("ui_click", Value::MakeObject({{"object", path}}));
    onClick.Invoke();
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetObject().GetComponent<Graphic>();
}

void Button::OnPointerDown(const PointerEvent&) {
    _pressed = true;
    _over = true;
}

void Button::OnPointerDrag(const PointerEvent& event) {
    auto* rect = GetObject().GetComponent<RectTransform>();
    // Tested on each drag, so sliding off releases the look and sliding back restores it. Without
    // a RectTransform it counts as off.
    _over = rect && rect->ContainsWindowPoint(event.position);
}

void Button::OnPointerUp(const PointerEvent&, bool over) {
    // Cleared before Click, so listeners already see the button as released.
    _pressed = false;
    _over = false;
    // Checked again here, since interactable may have changed during the press.
    if (over && interactable) Click();
}

void Button::OnPointerCancel() {
    _pressed = false;
    _over = false;
}

void Button::OnDisable() {
    OnPointerCancel();
    // Applies the released tint and scale at once, without waiting for another update.
    LateUpdate();
}

void Button::LateUpdate() {
    // Disabled wins over pressed for the tint, while the scale follows the press alone.
    const bool down = IsPressed();
    if (Graphic* g = Target())
        g->tint = !interactable ? disabledColor : down ? pressedColor : normalColor;
    if (auto* rect = GetObject().GetComponent<RectTransform>())
        rect->visualScale = down ? pressedScale : 1.0f;
}

}  // namespace engine::ui

using engine::ui::Button;

BL_REGISTER_COMPONENT(Button, t) {
    t.Base<engine::Behaviour>();
    t.Field("onClick", &Button::onClick);
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("normalColor", &Button::normalColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    t.Field("pressedScale", &Button::pressedScale);
    t.Operation("Click", &Button::Click);
    t.Operation("SetInteractable", &Button::SetInteractable);
}
