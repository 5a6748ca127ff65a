#pragma once
// ButtonUIForm: a form that closes itself when its close button is pressed. Its InitInternal
// adds Close as a listener of CloseButton's click, so Init twice closes twice per press.

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "ui/forms/UIBehaviour.h"

namespace Zelvic::UI {

class ButtonUIForm : public UIBehaviour {
public:
    engine::Ref<engine::ui::Button> CloseButton;

protected:
    void InitInternal() override;
};

}  // namespace Zelvic::UI
