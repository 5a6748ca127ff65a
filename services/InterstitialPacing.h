#pragma once
// InterstitialPacing: whether an interstitial may be shown now, under InterstitialRules. It
// counts the run's level ends and remembers when the last interstitial went up (the ad
// service's opened event: a request that showed nothing does not count).

#include "services/InterstitialRules.h"

class InterstitialPacing {
public:
    explicit InterstitialPacing(InterstitialRules rules = {}) : _rules(rules) {}

    const InterstitialRules& Rules() const { return _rules; }
    // `now`: real (unscaled) seconds since the run began.
    bool Allows(double now) const;
    void LevelEnded();
    void Shown(double now);

private:
    InterstitialRules _rules;
    int _levelsEnded = 0;
    int _endsSinceShown = 0;
    bool _shownOnce = false;
    double _shownAt = 0;
};
