#pragma once
// Random: the world's seeded generator (SplitMix64 seeding a xoshiro256** state), so a run
// with the same seed draws the same numbers on every machine.

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);

    uint64_t NextU64();
    // Uniform in [min, max], both ends included (min and max may come in either order).
    float Range(float min, float max);
    // Uniform integer in [min, max], both ends included.
    int RangeInt(int min, int max);
    // Uniform in [0, 1], both ends included.
    float Value01();

private:
    uint64_t _s[4];
};

}  // namespace engine
