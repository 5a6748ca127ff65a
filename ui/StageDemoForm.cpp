/*
 * Sets the form's progress bar to zero on each show, after the base has activated the object; an
 * unset bar is logged and the form still shows.
 */
#include "ui/StageDemoForm.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

BL_REGISTER_COMPONENT(StageDemoForm, t) {
    t.Base<Zelvic::UI::UIBehaviour>();
    t.Field("ProgressBar", &StageDemoForm::ProgressBar);
}

void StageDemoForm::ShowInternal() {
    UIBehaviour::ShowInternal();
    if (Zelvic::UI::ProgressBar* bar = ProgressBar.Get())
        bar->SetProgress(0.0f);
    else
        engine::Log::Error("StageDemoForm on '" + GetObject().Name() + "': ProgressBar is not set");
}
