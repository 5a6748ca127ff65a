/*
 * Reads and writes one flag directly in the preferences store, keeping no copy of its own.
 */
#include "save/ComfortSettings.h"

#include "engine/prefs/PrefsStore.h"

bool ComfortSettings::ReduceMotion() {
    return engine::PrefsStore::Current().GetInt(ReduceMotionKey, 0) != 0;
}

void ComfortSettings::SetReduceMotion(bool on) {
    // An absent key reads as off, so switching off on a fresh store writes and raises nothing.
    if (ReduceMotion() == on) return;
    engine::PrefsStore::Current().SetInt(ReduceMotionKey, on ? 1 : 0);
    OnReduceMotionChanged.Raise(on);
}
