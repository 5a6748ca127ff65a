#pragma once
// LevelUI: the level caption ("Level 3") with its restart control.
//
// At creation it subscribes its own initialisation to GameC::OnInitComplite, which runs the
// form's InitInternal, hides it silently when AutoHideOnInit is set and subscribes SetLevel to
// GameC::OnLevelStart. SetActiveText switches only the caption label's object, never the form's.

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/forms/UIBehaviour.h"

namespace Zelvic::UI {

class LevelUI : public UIBehaviour {
public:
    engine::Ref<engine::ui::Text> levelText;
    std::string levelFormat = "Level {0}";

    // Restarts the level (GameC::Restart).
    void Restart();
    void SetActiveText(bool b);

protected:
    void Awake() override;

private:
    // Its own initialisation on GameC::OnInitComplite, separate from the form's Init.
    void Init();
    void SetLevel(int levelNumber);
};

}  // namespace Zelvic::UI
