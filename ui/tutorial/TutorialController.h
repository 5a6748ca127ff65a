#pragma once
// TutorialController: plays the first tutorial item at every level start and records a passed
// tutorial when the first level of the run ends.
//
// At start it subscribes to GameC::OnLevelStart (play the first item, whatever the level) and
// GameC::OnLevelEnd (Pass, once per run), and hides every item. HideTutorial hides the first
// item (no event). Pass appends currentTutorialNumber to TutorialData.Passed in place and saves
// at once (SLS::Save). Items after the first stay hidden; an unset first item is skipped.

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "ui/forms/UIBehaviour.h"
#include "ui/tutorial/TutorialItem.h"

namespace Zelvic::UI {

class TutorialController : public UIBehaviour {
public:
    std::vector<engine::Ref<TutorialItem>> tutorialItems;
    // The number recorded as passed; nothing changes it.
    int currentTutorialNumber = 0;

    void HideTutorial();

protected:
    void Start() override;

private:
    TutorialItem* FirstItem() const;
    void ShowTutorial(int levelNumber);
    void Pass(bool playerWin);

    engine::EventToken _passToken;
};

}  // namespace Zelvic::UI
