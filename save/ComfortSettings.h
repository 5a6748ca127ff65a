#pragma once
// ComfortSettings: the player's comfort choices, kept in the preferences store under keys of
// their own, beside the save document (never inside "Data", whose format does not change).
//
// "ReduceMotion" (integer 0 or 1, absent = 0): with it on, the game shakes no camera, plays no
// slow motion and shows no flashes. A change is written through the store (traced as
// `prefs_set`, written to disk at the end of the frame) and then announced to the listeners.

#include "engine/core/Event.h"

class ComfortSettings {
public:
    static constexpr const char* ReduceMotionKey = "ReduceMotion";

    static bool ReduceMotion();
    static void SetReduceMotion(bool on);

    // Raised after a change, with the new value.
    static inline engine::Event<bool> OnReduceMotionChanged;
};
