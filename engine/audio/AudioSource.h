#pragma once
// AudioSource: a sound effect a scene can play: Play (a bindable operation, for buttons and
// scene events), or on enabling when `playOnEnable`.

#include <string>

#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    std::string sound;  // a name of the sound bank (SoundSynth.h)
    float volume = 1.0f;
    float pitch = 1.0f;
    bool playOnEnable = false;

    void Play();

protected:
    void OnEnable() override;
};

}  // namespace engine
