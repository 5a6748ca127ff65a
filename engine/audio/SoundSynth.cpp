#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = Sound::kSampleRate;

// A deterministic noise source, so the sounds are the same on every start.
struct Noise {
    uint32_t state = 0x12345678u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

// Samples f(t) for `seconds`, with a short fade in and out so nothing clicks.
Sound Render(double seconds, const std::function<float(double t, double u)>& f) {
    Sound s;
    const size_t n = static_cast<size_t>(seconds * kRate);
    s.samples.resize(n);
    const double fade = 0.004;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double edge = std::min({1.0, t / fade, (seconds - t) / fade});
        s.samples[i] = f(t, t / seconds) * float(edge);  // levels are set by Normalized
    }
    return s;
}

float Decay(double t, double rate) {
    return float(std::exp(-t * rate));
}

// A tone whose frequency glides from f0 to f1; phase is kept continuous by the caller.
struct Glide {
    double phase = 0;
    float Next(double f0, double f1, double u, double shape = 1.0) {
        const double f = f0 + (f1 - f0) * std::pow(u, shape);
        phase += kTwoPi * f / kRate;
        return float(std::sin(phase));
    }
};

// A one-pole low-pass filter, for softening noise.
struct LowPass {
    float y = 0;
    float Next(float x, float k) { return y += (x - y) * k; }
};

Sound Notes(const std::vector<double>& freqs, double noteSeconds, double tail, float volume) {
    const double total = noteSeconds * double(freqs.size()) + tail;
    double phase = 0;
    return Render(total, [&, phase](double t, double) mutable {
        const size_t i = std::min(freqs.size() - 1, static_cast<size_t>(t / noteSeconds));
        const double local = t - double(i) * noteSeconds;
        phase += kTwoPi * freqs[i] / kRate;
        const float tone =
            float(std::sin(phase) + 0.3 * std::sin(phase * 2.0) + 0.12 * std::sin(phase * 3.0));
        return volume * tone * Decay(local, 7.0) * 0.7f;
    });
}

// Scales a sound so its loudest sample is `peak`: every sound gets the level it is meant to
// have in the mix, whatever its recipe sums to.
Sound Normalized(Sound sound, float peak) {
    float loudest = 0;
    for (float v : sound.samples) loudest = std::max(loudest, std::abs(v));
    if (loudest > 0)
        for (float& v : sound.samples) v *= peak / loudest;
    return sound;
}

}  // namespace

const std::map<std::string, float>& SoundSynth::Peaks() {
    // The levels of the mix: the busiest moment of play (a sword kill next to an explosion, an
    // arrow striking) starts every gameplay sound in one frame, and their sum stays below 1.
    static const std::map<std::string, float> peaks = {
        {"click", 0.22f},  {"slash", 0.22f},  {"cut", 0.20f},       {"hit", 0.22f},
        {"kill", 0.18f},   {"arrow", 0.14f},  {"arrow_hit", 0.16f}, {"explosion", 0.24f},
        {"pickup", 0.24f}, {"shield", 0.30f}, {"coin", 0.25f},      {"win", 0.30f},
        {"lose", 0.30f},
    };
    return peaks;
}

std::map<std::string, Sound> SoundSynth::MakeAll() {
    std::map<std::string, Sound> sounds = MakeRaw();
    for (auto& [name, sound] : sounds) sound = Normalized(std::move(sound), Peaks().at(name));
    return sounds;
}

std::map<std::string, Sound> SoundSynth::MakeRaw() {
    std::map<std::string, Sound> sounds;
    {
        Glide g;
        sounds["click"] = Render(0.05, [g](double t, double u) mutable {
            return 0.5f * g.Next(1800, 900, u) * Decay(t, 90);
        });
    }
    {
        Noise n;
        LowPass lp;
        sounds["slash"] = Render(0.28, [n, lp](double t, double u) mutable {
            const float k = float(0.35 - 0.3 * u);  // the swish darkens as it passes
            const float swell = float(std::sin(3.14159 * std::min(1.0, u * 1.4)));
            return 0.8f * lp.Next(n.Next(), k) * swell;
        });
    }
    {
        Noise n;
        Glide g;
        sounds["hit"] = Render(0.25, [n, g](double t, double u) mutable {
            return 0.8f * g.Next(160, 55, u, 0.5) * Decay(t, 14) + 0.35f * n.Next() * Decay(t, 60);
        });
    }
    {
        Glide g;
        sounds["kill"] = Render(0.3, [g](double t, double u) mutable {
            const float s = g.Next(1400, 300, u, 0.6);
            return 0.45f * (s > 0 ? 1.0f : -1.0f) * 0.5f * Decay(t, 9) + 0.3f * s * Decay(t, 6);
        });
    }
    {
        Noise n;
        LowPass lp, lp2;
        Glide g;
        sounds["explosion"] = Render(1.4, [n, lp, lp2, g](double t, double u) mutable {
            const float rumble = lp2.Next(lp.Next(n.Next(), 0.08f), 0.2f) * 3.0f;
            return 0.9f * (rumble * Decay(t, 3.2) + 0.5f * g.Next(90, 35, u) * Decay(t, 5));
        });
    }
    {
        Noise n;
        LowPass lp;
        Glide g;
        sounds["arrow"] = Render(0.22, [n, lp, g](double t, double u) mutable {
            return 0.35f * lp.Next(n.Next(), 0.5f) * Decay(t, 12) +
                   0.2f * g.Next(2400, 1500, u) * Decay(t, 18);
        });
    }
    {
        Noise n;
        Glide g;
        // A bright ring that drops fast over a short hiss: the blade passing through.
        sounds["cut"] = Render(0.18, [n, g](double t, double u) mutable {
            return 0.5f * g.Next(3200, 1900, u, 0.7) * Decay(t, 22) +
                   0.5f * n.Next() * Decay(t, 45);
        });
    }
    {
        Noise n;
        LowPass lp;
        Glide g;
        // A dull knock: a low tone and a burst of dark noise, both gone within a tenth.
        sounds["arrow_hit"] = Render(0.16, [n, lp, g](double t, double u) mutable {
            return 0.7f * g.Next(420, 180, u, 0.5) * Decay(t, 30) +
                   0.6f * lp.Next(n.Next(), 0.25f) * Decay(t, 40);
        });
    }
    sounds["pickup"] = Notes({660, 990}, 0.09, 0.2, 0.6f);
    sounds["coin"] = Notes({1320, 1760}, 0.06, 0.18, 0.45f);
    sounds["win"] = Notes({523.25, 659.25, 783.99, 1046.5}, 0.12, 0.35, 0.6f);
    sounds["lose"] = Notes({392.0, 349.23, 311.13, 261.63}, 0.16, 0.4, 0.6f);
    {
        double p1 = 0, p2 = 0, p3 = 0;
        sounds["shield"] = Render(0.6, [p1, p2, p3](double t, double) mutable {
            const double wobble = 1.0 + 0.01 * std::sin(kTwoPi * 7 * t);
            p1 += kTwoPi * 523.25 * wobble / kRate;
            p2 += kTwoPi * 659.25 * wobble / kRate;
            p3 += kTwoPi * 987.77 * wobble / kRate;
            const float chord = float(std::sin(p1) + std::sin(p2) + 0.6 * std::sin(p3)) / 2.6f;
            return 0.6f * chord * float(std::min(1.0, t / 0.05)) * Decay(t, 4);
        });
    }
    return sounds;
}

}  // namespace engine
