/*
 * Links level events to the tutorial: a level start plays the first item, and the first level end
 * records the tutorial as passed and saves. The subscriptions are made in Start and hold a Ref to
 * the controller, so an event raised after it is gone does nothing.
 */
#include "ui/tutorial/TutorialController.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/GameC.h"
#include "save/SLS.h"

using Zelvic::UI::TutorialController;

BL_REGISTER_COMPONENT(TutorialController, t) {
    t.Base<Zelvic::UI::UIBehaviour>();
    t.Field("tutorialItems", &TutorialController::tutorialItems);
    t.Operation("HideTutorial", &TutorialController::HideTutorial);
}

namespace Zelvic::UI {

void TutorialController::Start() {
    const engine::Ref<TutorialController> self(this);
    GameC::OnLevelStart.Subscribe([self](int level) {
        if (TutorialController* c = self.Get()) c->ShowTutorial(level);
    });
    // The token is kept because Pass needs it to end this subscription.
    _passToken = GameC::OnLevelEnd.Subscribe([self](bool playerWin) {
        if (TutorialController* c = self.Get()) c->Pass(playerWin);
    });
    for (const auto& item : tutorialItems)
        if (TutorialItem* i = item.Get()) i->GetObject().SetActive(false);
}

TutorialItem* TutorialController::FirstItem() const {
    if (tutorialItems.empty()) {
        engine::Log::Error("TutorialController on '" + GetObject().Name() +
                           "': tutorialItems is empty");
        return nullptr;
    }
    // May still be null when the first entry is unset; callers test the result.
    return tutorialItems.front().Get();
}

void TutorialController::ShowTutorial(int) {
    if (TutorialItem* item = FirstItem()) item->Play();
}

void TutorialController::HideTutorial() {
    if (TutorialItem* item = FirstItem()) item->Hide();
}

void TutorialController::Pass(bool) {
    // Unsubscribing here makes the record a single one per run: later level ends no longer reach
    // Pass. A win and a loss count alike.
    GameC::OnLevelEnd.Unsubscribe(_passToken);
    SLS::Data().TutorialData.Passed.Value().push_back(currentTutorialNumber);
    SLS::Save();
}

}  // namespace Zelvic::UI
