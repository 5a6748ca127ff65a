/*
 * Starts a list of particle effects once the base form has been shown and stops the same list on
 * request, skipping unset entries in both cases.
 */
#include "ui/WinUI.h"

#include "engine/content/ComponentRegistry.h"

BL_REGISTER_COMPONENT(WinUI, t) {
    t.Base<Zelvic::UI::ButtonUIForm>();
    t.Field("effects", &WinUI::effects);
    t.Operation("StopEffects", &WinUI::StopEffects);
}

void WinUI::ShowInternal() {
    ButtonUIForm::ShowInternal();
    for (const auto& effect : effects)
        if (engine::ParticleEffect* e = effect.Get()) e->Play();
}

void WinUI::StopEffects() {
    for (const auto& effect : effects)
        if (engine::ParticleEffect* e = effect.Get()) e->Stop();
}
