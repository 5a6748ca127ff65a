#pragma once
// AudioSystem: the sound bank and, when asked and possible, an SDL audio device that plays
// the mixer. Failing to open a device is not an error: the run goes on silently (logged once).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/audio/Sound.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class World;

class AudioSystem : public WorldSystem {
public:
    // `openDevice`: try to play through SDL (a windowed run); otherwise stay silent.
    AudioSystem(World& world, bool openDevice);
    ~AudioSystem() override;
    const char* SystemName() const override { return "audio"; }

    bool Play(const std::string& name, float volume, float pitch);
    void StopAll() { _mixer.StopAll(); }
    void SetEnabled(bool enabled);
    bool Enabled() const { return _enabled; }
    void SetMasterVolume(float volume);
    float MasterVolume() const { return _masterVolume; }
    bool HasSound(const std::string& name) const { return _sounds.count(name) > 0; }
    void AddSound(const std::string& name, Sound sound);
    bool DeviceOpen() const { return _device != 0; }
    int PlayingCount() const { return _mixer.PlayingCount(); }
    Mixer& GetMixer() { return _mixer; }

private:
    World& _world;
    std::map<std::string, std::unique_ptr<Sound>> _sounds;
    std::set<std::string> _reportedUnknown;
    std::map<std::string, int64_t> _startedIn;  // the frame each sound last started
    Mixer _mixer;
    uint32_t _device = 0;
    bool _subsystemStarted = false;
    bool _enabled = true;
    float _masterVolume = 1.0f;
};

}  // namespace engine
