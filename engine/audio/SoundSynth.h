#pragma once
// SoundSynth: the game's sound effects, made by code at start-up (no recorded audio):
//   "click"      a short soft tick (buttons)
//   "slash"      a swish of filtered noise that falls in pitch (the sword's swing)
//   "cut"        a bright ring over a short hiss (the blade cuts something in two)
//   "hit"        a low thud with a crack on top (a strike lands)
//   "kill"       a bright falling chirp (an enemy dies)
//   "explosion"  a rumble of noise with a long low tail
//   "arrow"      a short airy whistle (a bow shot)
//   "arrow_hit"  a dull knock (an arrow strikes)
//   "pickup"     two rising tones (a power-up)
//   "shield"     a shimmering chord
//   "coin"       a quick high two-note chime
//   "win"        a rising major arpeggio
//   "lose"       a falling minor phrase

#include <map>
#include <string>

#include "engine/audio/Sound.h"

namespace engine {

class SoundSynth {
public:
    // Every sound above, by name, scaled to its peak in Peaks().
    static std::map<std::string, Sound> MakeAll();
    // The loudest sample of each sound, 0..1: the levels of the game's mix.
    static const std::map<std::string, float>& Peaks();

private:
    static std::map<std::string, Sound> MakeRaw();
};

}  // namespace engine
