// bladeline-sound-peaks [NAME...]: prints the loudest sample of every synthesized sound and of
// the busiest moment of play (the sounds named, by default a sword kill beside an explosion
// that ends the level: every sound of it started in one frame), as the mixer sums them before
// its limiter. Exit code 1 when that sum reaches the limiter's knee, 2 for an unknown name.

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundSynth.h"

namespace {

constexpr const char* kBusiestMoment[] = {"slash", "cut", "kill", "explosion", "win"};

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    return peak;
}

}  // namespace

int main(int argc, char** argv) {
    const auto sounds = engine::SoundSynth::MakeAll();
    std::vector<std::string> moment(std::begin(kBusiestMoment), std::end(kBusiestMoment));
    if (argc > 1) moment.assign(argv + 1, argv + argc);
    for (const std::string& name : moment) {
        if (sounds.count(name)) continue;
        std::fprintf(stderr, "bladeline-sound-peaks: no sound named '%s'\n", name.c_str());
        return 2;
    }
    for (const auto& [name, sound] : sounds)
        std::printf("%-10s peak %.3f  %.2f s\n", name.c_str(), Peak(sound.samples),
                    sound.Seconds());
    std::vector<float> sum;
    for (const std::string& name : moment) {
        const auto& samples = sounds.at(name).samples;
        if (sum.size() < samples.size()) sum.resize(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) sum[i] += samples[i];
    }
    const float peak = Peak(sum);
    std::printf("busiest moment (%zu sounds at once): peak %.3f (%.1f dBFS), limiter knee %.1f\n",
                moment.size(), peak, 20 * std::log10(peak), engine::Mixer::kKnee);
    return peak < engine::Mixer::kKnee ? 0 : 1;
}
