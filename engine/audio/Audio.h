#pragma once
// Audio: sound effects, by name (see SoundSynth.h for the names). Static calls reach the
// current world's audio system; without one, or without an audio device (headless runs, CI,
// SDL_AUDIODRIVER=dummy, a device that fails to open), everything works and nothing is heard.
//
// Play starts a sound at once, alongside any already playing: volume 0..1 (and above, up to
// 4, for quiet sounds), pitch 1 as recorded, 2 an octave up. While the master switch is off
// sounds are neither heard nor started (and nothing is traced). A sound starts at most once a
// frame: a second Play of it in the same frame adds nothing. Each sound that starts is traced as
// `sound` {name}.

#include <string>

#include "engine/audio/Sound.h"

namespace engine {

class Audio {
public:
    // False for an unknown name (logged once per name).
    static bool Play(const std::string& name, float volume = 1.0f, float pitch = 1.0f);
    static void StopAll();

    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void SetMasterVolume(float volume);  // 0..1
    static float MasterVolume();

    static bool HasSound(const std::string& name);
    // Adds or replaces a sound (made by the game, or read from its content).
    static void AddSound(const std::string& name, Sound sound);
    // Whether sound reaches a device.
    static bool DeviceOpen();
    static int PlayingCount();
};

}  // namespace engine
