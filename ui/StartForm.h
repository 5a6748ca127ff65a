#pragma once
// StartForm: the start screen that flashes the level number. InitInternal makes the level panel
// visible; Show writes the stored level (SLS::Data().Game.Level) into the label and hides the
// panel textShowTime seconds later, in a delayed action hosted by the form (so hiding the form
// first cancels it). A second Show without a new Init leaves the panel hidden.

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "ui/forms/UIBehaviour.h"

class StartForm : public Zelvic::UI::UIBehaviour {
public:
    engine::Ref<engine::SceneObject> levelPanel;
    engine::Ref<engine::ui::Text> levelText;
    float textShowTime = 0;  // seconds

protected:
    void InitInternal() override;
    void ShowInternal() override;
};
