#pragma once
// Mixer: plays several sounds at once into an output buffer (mono samples, or interleaved
// stereo with the same signal on both sides). Each voice has its own volume and pitch (a
// pitch of 2 plays an octave up and twice as fast); the master switch and volume scale the
// sum, which is bent smoothly into -1..1 above 0.8. At most kMaxVoices play at once: a new sound
// replaces the voice nearest to its end. Thread-safe: the audio thread mixes while the main
// thread starts sounds.

#include <mutex>
#include <vector>

#include "engine/audio/Sound.h"

namespace engine {

class Mixer {
public:
    static constexpr int kMaxVoices = 24;
    // Sums above this are bent smoothly towards 1 instead of clipped.
    static constexpr float kKnee = 0.8f;

    explicit Mixer(int outputRate = Sound::kSampleRate) : _outputRate(outputRate) {}

    // `sound` must outlive its voice (the sound bank keeps every sound for the process).
    void Play(const Sound& sound, float volume, float pitch);
    void StopAll();
    // Fills `frames` frames of `channels` interleaved channels.
    void Mix(float* out, int frames, int channels);

    void SetEnabled(bool enabled);
    void SetMasterVolume(float volume);
    int PlayingCount() const;

private:
    struct Voice {
        const Sound* sound;
        double position;  // in the sound's samples
        double step;
        float volume;
    };
    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    int _outputRate;
    bool _enabled = true;
    float _masterVolume = 1.0f;
};

}  // namespace engine
