/*
 * Hands its current field values to Audio::Play on each call, so changing volume or pitch affects
 * the next start and not a voice already playing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/content/ComponentRegistry.h"

namespace engine {

void AudioSource::Play() {
    Audio::Play(sound, volume, pitch);
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

}  // namespace engine

using engine::AudioSource;
BL_REGISTER_COMPONENT(AudioSource, t) {
    t.Field("sound", &AudioSource::sound);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("playOnEnable", &AudioSource::playOnEnable);
    t.Operation("Play", &AudioSource::Play);
}
