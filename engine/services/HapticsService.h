#pragma once
// HapticsService: haptic feedback patterns with a global on/off switch (on at start).
//
// While the switch is on, Play writes `haptic` {"pattern"} to the trace and hands the pattern to
// the backend; while it is off, Play does nothing at all.

namespace engine {

enum class HapticPattern { Success, Failure, Light, Medium, Heavy };
// "success", "failure", "light", "medium" or "heavy".
const char* HapticPatternName(HapticPattern pattern);

class HapticsService {
public:
    virtual ~HapticsService() = default;

    void Play(HapticPattern pattern);
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

protected:
    virtual void DoPlay(HapticPattern pattern) {}

private:
    bool _enabled = true;
};

}  // namespace engine
