#pragma once
// LevelResult: how a level went, and what it earns. Stars rate a win by the share of the level's
// enemies killed: three when every one died (or there were none), two for at least half, one
// when the end gate was reached with fewer. A loss earns no stars. Coins: one per kill, whatever
// the outcome, and five more for a win.

struct LevelResult {
    static constexpr int kMaxStars = 3;
    static constexpr int kCoinsPerKill = 1;
    static constexpr int kCoinsPerWin = 5;

    int enemies = 0;  // enemies in the level at its start
    int kills = 0;    // of those, the ones that died
    bool win = false;

    int Stars() const;
    int Coins() const;
};
