#pragma once
// WinUI: the win screen. Showing it plays its celebration effects, in list order; the game
// controller stops them (StopEffects) when it unloads the level.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/ParticleEffect.h"
#include "ui/forms/ButtonUIForm.h"

class WinUI : public Zelvic::UI::ButtonUIForm {
public:
    std::vector<engine::Ref<engine::ParticleEffect>> effects;

    void StopEffects();

protected:
    void ShowInternal() override;
};
