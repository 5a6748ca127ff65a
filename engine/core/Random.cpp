/*
 * Expands one 64-bit seed into four state words and derives floats and integers from the numbers
 * stepped out of them. Value01, Range and RangeInt each use up one NextU64 per call.
 */
#include "engine/core/Random.h"

#include <utility>

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
    // k must be 1 to 63, since shifting by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(uint64_t seed) {
    // SplitMix advances the local seed on each pass, so each word comes from a different step.
    for (auto& s : _s) s = SplitMix(seed);
}

uint64_t Random::NextU64() {
    const uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    const uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

float Random::Value01() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    const uint32_t bits = static_cast<uint32_t>(NextU64() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value01();
}

int Random::RangeInt(int min, int max) {
    if (min > max) std::swap(min, max);
    // Widened before subtracting, as the full int range would overflow an int; 1 to 6 gives 6.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    // Multiply-high maps 64 random bits onto the span without a modulo bias worth noting.
    const unsigned __int128 wide = static_cast<unsigned __int128>(NextU64()) * span;
    // The high half is 0 to span - 1: a draw of 2^63 with span 6 gives 3, so 1 to 6 yields 4.
    return static_cast<int>(min + static_cast<int64_t>(wide >> 64));
}

}  // namespace engine
