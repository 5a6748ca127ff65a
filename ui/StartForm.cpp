/*
 * Puts the stored level number on a panel that is switched on at init and off again by a delayed
 * action started on show.
 */
#include "ui/StartForm.h"

#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "save/SLS.h"

BL_REGISTER_COMPONENT(StartForm, t) {
    t.Base<Zelvic::UI::UIBehaviour>();
    t.Field("levelPanel", &StartForm::levelPanel);
    t.Field("levelText", &StartForm::levelText);
    t.Field("textShowTime", &StartForm::textShowTime);
}

void StartForm::InitInternal() {
    if (engine::SceneObject* panel = levelPanel.Get())
        panel->SetActive(true);
    else
        engine::Log::Error("StartForm on '" + GetObject().Name() + "': levelPanel is not set");
}

void StartForm::ShowInternal() {
    UIBehaviour::ShowInternal();
    if (engine::ui::Text* text = levelText.Get())
        text->SetText(std::to_string(SLS::Data().Game.Level.Value()));
    else
        engine::Log::Error("StartForm on '" + GetObject().Name() + "': levelText is not set");
    // The action captures a copy of the reference rather than the form, and looks the panel up
    // again when it runs, because the panel may be gone by then.
    const engine::Ref<engine::SceneObject> panel = levelPanel;
    After(textShowTime, [panel] {
        if (engine::SceneObject* p = panel.Get()) p->SetActive(false);
    });
}
