/*
 * Owns the named sounds and connects the mixer to an SDL device. Play runs on the caller's thread
 * and hands the mixer a pointer into the bank, while SDL pulls finished audio through MixCallback
 * on its own thread. The bank must therefore keep a sound in place for as long as a voice may read
 * it.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/SoundSynth.h"
#include "engine/audio/detail/AlsaErrorSilencer.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr int kChannels = 2;
constexpr int kBufferFrames =
    512;  // about 12 ms at 44.1 kHz: short enough for hits to feel instant

void MixCallback(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(userdata);
    // SDL counts bytes, the mixer frames: 4096 bytes / (4 bytes * 2 channels) = 512 frames.
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float) * kChannels), kChannels);
}

}  // namespace

AudioSystem::AudioSystem(World& world, bool openDevice) : _world(world) {
    for (auto& [name, sound] : SoundSynth::MakeAll())
        _sounds[name] = std::make_unique<Sound>(std::move(sound));
    if (!openDevice) return;
    const detail::AlsaErrorSilencer quietSearch;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound: no audio driver (") + SDL_GetError() +
                     "); the game runs silently");
        return;
    }
    _subsystemStarted = true;
    SDL_AudioSpec want{}, have{};
    want.freq = Sound::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = MixCallback;
    want.userdata = &_mixer;
    // The last argument, 0, allows no format changes: SDL converts for the hardware, so the
    // callback can rely on float stereo at the mixer's rate.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        Log::Warning(std::string("no sound: no audio device (") + SDL_GetError() +
                     "); the game runs silently");
        return;
    }
    // SDL opens devices paused; the callback starts running only here.
    SDL_PauseAudioDevice(_device, 0);
}

AudioSystem::~AudioSystem() {
    // Closing the device ends the callbacks before the mixer and the sounds they read are
    // destroyed.
    if (_device) SDL_CloseAudioDevice(_device);
    if (_subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::Play(const std::string& name, float volume, float pitch) {
    auto it = _sounds.find(name);
    if (it == _sounds.end()) {
        if (_reportedUnknown.insert(name).second) Log::Warning("no sound named '" + name + "'");
        return false;
    }
    if (!_enabled) return true;
    // The same waveform started twice at once only doubles its level (three enemies caught by
    // one explosion): one start a frame per sound.
    const int64_t frame = _world.GetTime().FrameCount();
    // If a sound first starts in frame 10, the entry is inserted. A second call in frame 10 finds
    // it and returns true without starting; one in frame 11 updates it and plays.
    auto [last, first] = _startedIn.try_emplace(name, frame);
    if (!first && last->second == frame) return true;
    last->second = frame;
    _world.GetTrace().Emit(_world.GetTime().FrameCount(), _world.GetTime().ScaledTime(), "sound",
                           Value::MakeObject({{"name", name}}));
    // Without a device nothing calls Mix, so voices would never advance or end. The trace above is
    // still written.
    if (_device) _mixer.Play(*it->second, volume, pitch);
    return true;
}

void AudioSystem::SetEnabled(bool enabled) {
    _enabled = enabled;
    _mixer.SetEnabled(enabled);
    // Dropping the voices keeps old sounds from resuming halfway when sound is switched on again.
    if (!enabled) _mixer.StopAll();
}

void AudioSystem::SetMasterVolume(float volume) {
    _masterVolume = std::clamp(volume, 0.0f, 1.0f);
    _mixer.SetMasterVolume(_masterVolume);
}

void AudioSystem::AddSound(const std::string& name, Sound sound) {
    // Voices may still play the old one: stop them before it goes.
    if (_sounds.count(name)) _mixer.StopAll();
    _sounds[name] = std::make_unique<Sound>(std::move(sound));
}

}  // namespace engine
