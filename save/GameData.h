#pragma once
// The game's progress in the save record.

#include "save/StoredValue.h"

class GameData {
public:
    StoredValue<int> Level{1};
    StoredValue<int> Coins{0};
    StoredValue<bool> TutorialShown{false};
};
