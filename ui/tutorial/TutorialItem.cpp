/*
 * Registers the tutorial item as a form with Play as an added operation.
 */
#include "ui/tutorial/TutorialItem.h"

#include "engine/content/ComponentRegistry.h"

using Zelvic::UI::TutorialItem;

BL_REGISTER_COMPONENT(TutorialItem, t) {
    t.Base<Zelvic::UI::UIBehaviour>();
    t.Operation("Play", &TutorialItem::Play);
}
