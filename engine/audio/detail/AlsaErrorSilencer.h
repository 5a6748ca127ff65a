#pragma once
// AlsaErrorSilencer: while it lives, the ALSA library (which SDL loads to find a sound card)
// writes no error lines of its own to stderr. Without a sound card ALSA prints a dozen lines
// about missing cards and PCMs while SDL looks for a device; the audio system reports the
// outcome itself, once. ALSA's own reporting is back when the silencer goes. Does nothing where
// ALSA is not installed. Internal to engine/audio.

namespace engine::detail {

class AlsaErrorSilencer {
public:
    AlsaErrorSilencer();
    ~AlsaErrorSilencer();
    AlsaErrorSilencer(const AlsaErrorSilencer&) = delete;
    AlsaErrorSilencer& operator=(const AlsaErrorSilencer&) = delete;

private:
    void* _library = nullptr;
    void* _setHandler = nullptr;
};

}  // namespace engine::detail
