/*
 * Checks level ends and elapsed time against the rules; the two spacing rules apply only once
 * something has been shown.
 */
#include "services/InterstitialPacing.h"

bool InterstitialPacing::Allows(double now) const {
    if (_levelsEnded < _rules.skipFirstLevels) return false;
    if (!_shownOnce) return true;
    // With everyLevels 2 and minSeconds 30, two level ends within 20 seconds are still refused.
    return _endsSinceShown >= _rules.everyLevels && now - _shownAt >= _rules.minSeconds;
}

void InterstitialPacing::LevelEnded() {
    ++_levelsEnded;
    ++_endsSinceShown;
}

void InterstitialPacing::Shown(double now) {
    _shownOnce = true;
    _shownAt = now;
    _endsSinceShown = 0;
}
