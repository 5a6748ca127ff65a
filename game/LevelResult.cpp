#include "game/LevelResult.h"

namespace {

// Two stars from half the enemies on; below that a win still earns one.
constexpr float kTwoStarShare = 0.5f;

}  // namespace

int LevelResult::Stars() const {
    if (!win) return 0;
    if (enemies <= 0 || kills >= enemies) return kMaxStars;
    const float share = static_cast<float>(kills) / static_cast<float>(enemies);
    return share >= kTwoStarShare ? 2 : 1;
}

int LevelResult::Coins() const {
    return kills * kCoinsPerKill + (win ? kCoinsPerWin : 0);
}
