/*
 * Keeps a text label equal to the saved coin count. Changes arrive through the subscription made
 * in InitInternal, while ShowInternal reads the value directly, so the label is right even if no
 * change has been announced yet.
 */
#include "ui/CoinsForm.h"

#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/GameC.h"
#include "save/SLS.h"

BL_REGISTER_COMPONENT(CoinsForm, t) {
    t.Base<Zelvic::UI::UIBehaviour>();
    t.Field("coinsCount", &CoinsForm::coinsCount);
}

void CoinsForm::Start() {
    // The handler holds a Ref instead of the bare pointer, so an event raised after the form is
    // gone does nothing.
    const engine::Ref<CoinsForm> self(this);
    GameC::OnInitComplite.Subscribe([self] {
        if (CoinsForm* form = self.Get()) form->InitInternal();
    });
}

void CoinsForm::InitInternal() {
    UIBehaviour::InitInternal();
    const engine::Ref<CoinsForm> self(this);
    SLS::Data().Game.Coins.OnValueChanged.Subscribe([self](const int& count) {
        if (CoinsForm* form = self.Get()) form->SetConsCount(count);
    });
}

void CoinsForm::ShowInternal() {
    UIBehaviour::ShowInternal();
    SetConsCount(SLS::Data().Game.Coins.Value());
}

void CoinsForm::SetConsCount(int count) {
    if (engine::ui::Text* text = coinsCount.Get())
        text->SetText(std::to_string(count));
    else
        engine::Log::Error("CoinsForm on '" + GetObject().Name() + "': coinsCount is not set");
}
