#pragma once
// The tutorials passed, in the save record.

#include <vector>

#include "save/StoredValue.h"

class TutorialData {
public:
    // Numbers of the tutorials passed, in the order passed.
    StoredValue<std::vector<int>> Passed;
};
