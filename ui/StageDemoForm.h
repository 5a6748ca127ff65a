#pragma once
// StageDemoForm: a form that carries a progress bar and empties it whenever it is shown.

#include "engine/core/Ref.h"
#include "ui/ProgressBar.h"
#include "ui/forms/UIBehaviour.h"

class StageDemoForm : public Zelvic::UI::UIBehaviour {
public:
    engine::Ref<Zelvic::UI::ProgressBar> ProgressBar;

protected:
    void InitInternal() override {}
    void ShowInternal() override;
};
