/*
 * Keeps a list of voices, each a read position in a borrowed sound. Play adds or replaces a voice,
 * and Mix advances them all, sums them and removes the finished ones. One mutex guards the list
 * and the settings, so a long Mix delays callers on other threads.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMaxPitch = 8.0f;
constexpr float kMinPitch = 0.05f;
constexpr float kKnee = Mixer::kKnee;

float Limit(float x) {
    const float a = std::abs(x);
    if (a <= kKnee) return x;
    const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0 ? -bent : bent;
}

}  // namespace

void Mixer::Play(const Sound& sound, float volume, float pitch) {
    // Written as a negation so that a NaN volume is rejected too.
    if (sound.samples.empty() || !(volume > 0)) return;
    std::lock_guard lock(_mutex);
    // Sound samples to advance per output frame: pitch 2 at equal rates gives 2.
    const double step =
        double(std::clamp(pitch, kMinPitch, kMaxPitch)) * Sound::kSampleRate / _outputRate;
    Voice voice{&sound, 0.0, step, std::min(volume, 4.0f)};
    if (static_cast<int>(_voices.size()) < kMaxVoices) {
        _voices.push_back(voice);
        return;
    }
    // Measured in output frames, so pitch counts: 1000 samples left at step 2 (500 frames) end
    // before 600 at step 1.
    auto remaining = [](const Voice& v) {
        return (double(v.sound->samples.size()) - v.position) / v.step;
    };
    auto nearestEnd = std::min_element(
        _voices.begin(), _voices.end(),
        [&](const Voice& a, const Voice& b) { return remaining(a) < remaining(b); });
    *nearestEnd = voice;
}

void Mixer::StopAll() {
    std::lock_guard lock(_mutex);
    _voices.clear();
}

void Mixer::Mix(float* out, int frames, int channels) {
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        const auto& s = v.sound->samples;
        for (int f = 0; f < frames; ++f) {
            const size_t i = static_cast<size_t>(v.position);
            // Interpolation reads sample i + 1, so a voice stops at its last sample; moving it to
            // the end marks it for removal below.
            if (i + 1 >= s.size()) {
                v.position = double(s.size());
                break;
            }
            const float frac = float(v.position - double(i));
            const float sample = (s[i] + (s[i + 1] - s[i]) * frac) * v.volume;
            for (int c = 0; c < channels; ++c) out[f * channels + c] += sample;
            v.position += v.step;
        }
    }
    std::erase_if(_voices,
                  [](const Voice& v) { return v.position + 1 >= double(v.sound->samples.size()); });
    const float gain = _enabled ? _masterVolume : 0.0f;
    for (size_t i = 0, n = static_cast<size_t>(frames) * channels; i < n; ++i)
        out[i] = gain == 0.0f ? 0.0f : Limit(out[i] * gain);
}

void Mixer::SetEnabled(bool enabled) {
    std::lock_guard lock(_mutex);
    _enabled = enabled;
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(_mutex);
    _masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

int Mixer::PlayingCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_voices.size());
}

}  // namespace engine
