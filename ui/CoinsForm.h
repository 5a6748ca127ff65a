#pragma once
// CoinsForm: the coin counter. At start it subscribes its InitInternal to GameC::OnInitComplite;
// InitInternal makes the label follow GameData.Coins (also while the form is hidden), and Show
// writes the current count.

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/forms/UIBehaviour.h"

class CoinsForm : public Zelvic::UI::UIBehaviour {
public:
    engine::Ref<engine::ui::Text> coinsCount;

protected:
    void Start() override;
    void InitInternal() override;
    void ShowInternal() override;

private:
    void SetConsCount(int count);
};
