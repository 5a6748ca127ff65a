/*
 * Forwards static calls to the AudioSystem of the current world. The system is looked up again on
 * each call, so no pointer is kept across a change of world. Without one, setters do nothing and
 * queries fall back to fixed answers.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {
namespace {

AudioSystem* System() {
    World* world = World::Current();
    return world ? world->GetSystem<AudioSystem>() : nullptr;
}

}  // namespace

bool Audio::Play(const std::string& name, float volume, float pitch) {
    AudioSystem* s = System();
    return s && s->Play(name, volume, pitch);
}
void Audio::StopAll() {
    if (AudioSystem* s = System()) s->StopAll();
}
void Audio::SetEnabled(bool enabled) {
    if (AudioSystem* s = System()) s->SetEnabled(enabled);
}
// With no system this answers true, matching the state a new AudioSystem starts in.
bool Audio::Enabled() {
    AudioSystem* s = System();
    return !s || s->Enabled();
}
void Audio::SetMasterVolume(float volume) {
    if (AudioSystem* s = System()) s->SetMasterVolume(volume);
}
float Audio::MasterVolume() {
    AudioSystem* s = System();
    return s ? s->MasterVolume() : 1.0f;
}
bool Audio::HasSound(const std::string& name) {
    AudioSystem* s = System();
    return s && s->HasSound(name);
}
// With no system the sound is dropped, not queued for a later one.
void Audio::AddSound(const std::string& name, Sound sound) {
    if (AudioSystem* s = System()) s->AddSound(name, std::move(sound));
}
bool Audio::DeviceOpen() {
    AudioSystem* s = System();
    return s && s->DeviceOpen();
}
int Audio::PlayingCount() {
    AudioSystem* s = System();
    return s ? s->PlayingCount() : 0;
}

}  // namespace engine
