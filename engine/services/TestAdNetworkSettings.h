#pragma once
// Settings of the desktop test ad network.

#include <cstdint>
#include <string>

#include "engine/core/Value.h"

namespace engine {

struct TestAdNetworkSettings {
    enum class Mode { Test, Off };
    Mode mode = Mode::Test;         // Off: nothing ever loads (every load fails)
    float loadSeconds = 0.5f;       // unscaled seconds from a load request to its answer
    float fillRate = 1.0f;          // share of loads that fill, 0..1
    float countdownSeconds = 3.0f;  // the interstitial card's countdown to its close button
    uint32_t seed = 1;              // of the fill draws (the game's own generator is not used)

    // "test" or "off"; false for anything else.
    static bool ParseMode(const std::string& text, Mode& mode);

    // Applies the members present in `object` ({"loadSeconds", "fillRate", "countdownSeconds"}).
    // Returns "" or an error naming the member and what was expected; on error nothing changes.
    std::string Apply(const Value& object);
    // Applies the object under `member` of a JSON file, when the file has that member.
    // Returns "" or an error naming the file, the member and what was wrong.
    std::string ApplyFile(const std::string& path, const std::string& member);
};

}  // namespace engine
