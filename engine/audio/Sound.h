#pragma once
// Sound: a mono sound effect in memory, 32-bit float samples in -1..1 at kSampleRate.

#include <vector>

namespace engine {

struct Sound {
    static constexpr int kSampleRate = 44100;
    std::vector<float> samples;
    double Seconds() const { return double(samples.size()) / kSampleRate; }
};

}  // namespace engine
