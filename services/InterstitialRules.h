#pragma once
// InterstitialRules: how often interstitials may be shown, from the "interstitial" object of
// config/ads.json:
//   "interstitial": {"everyLevels": 1, "skipFirstLevels": 0, "minSeconds": 0}
// - everyLevels N: at least N levels ended since the last interstitial that went up (1: after
//   every level);
// - skipFirstLevels M: none before M levels of the run have ended (0: from the start);
// - minSeconds S: at least S seconds of real time since the last one went up.
// The defaults (the values above, and what a file without the object gets) put no limit on
// the game's requests. A member of the wrong kind or out of range is logged naming the file and
// the member, and its default stands.

#include <string>

struct InterstitialRules {
    int everyLevels = 1;
    int skipFirstLevels = 0;
    double minSeconds = 0;

    bool operator==(const InterstitialRules&) const = default;

    static InterstitialRules Load(const std::string& path);
};
