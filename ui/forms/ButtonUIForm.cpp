/*
 * Connects a form's close button to Close during init; without a button the error is logged and no
 * listener is added.
 */
#include "ui/forms/ButtonUIForm.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

using Zelvic::UI::ButtonUIForm;

BL_REGISTER_COMPONENT(ButtonUIForm, t) {
    t.Base<Zelvic::UI::UIBehaviour>();
    t.Field("CloseButton", &ButtonUIForm::CloseButton);
}

namespace Zelvic::UI {

void ButtonUIForm::InitInternal() {
    UIBehaviour::InitInternal();
    engine::ui::Button* button = CloseButton.Get();
    if (!button) {
        engine::Log::Error(TypeName() + " on '" + GetObject().Name() + "': CloseButton is not set");
        return;
    }
    // The listener holds a Ref instead of a bare `this`, so a press after the form is gone does
    // nothing.
    const engine::Ref<ButtonUIForm> self(this);
    button->onClick.AddListener([self] {
        if (ButtonUIForm* form = self.Get()) form->Close();
    });
}

}  // namespace Zelvic::UI
