#pragma once
// The player's settings in the save record.

#include "save/StoredValue.h"

class SettingsData {
public:
    StoredValue<bool> SoundEnabled{true};
    StoredValue<bool> VibrationEnabled{true};
};
