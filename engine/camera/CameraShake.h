#pragma once
// CameraShake: shakes the object it is on (a camera, or a camera rig) for a moment.
//
// Shake(strength) adds strength (0..1) to the shake's trauma, which is capped at 1 and falls by
// `decay` per second of unscaled time (a shake goes on through a hit-stop or an ad). Each frame
// after the rigs are placed (CameraSystem), the object is moved by up to `maxOffset` units along
// its own right and up axes and rolled by up to `maxRoll` degrees, scaled by trauma squared, so a
// small shake stays small and a big one fades out smoothly. The motion is a fixed sum of sines
// of the unscaled clock: it draws nothing from the world's random generator, so replays stay
// exact. At the start of the next frame the offset is taken away again (when nothing else has
// moved the object since), so game code and the rig's damping only ever see the steady pose.
// Each Shake is traced as `shake` {strength}.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class CameraShake : public Component {
public:
    float maxOffset = 0.35f;  // world units at full trauma
    float maxRoll = 2.5f;     // degrees at full trauma
    float frequency = 17.0f;  // main shaking frequency, Hz
    float decay = 1.6f;       // trauma lost per second

    void Shake(float strength);
    float Trauma() const { return _trauma; }
    bool IsShaking() const { return _trauma > 0; }
    // The offset applied this frame, world units (zero when still).
    glm::vec3 AppliedOffset() const { return _applied ? _offset : glm::vec3(0); }

    // The camera system's two calls per frame.
    void RemoveOffset();
    void ApplyOffset(float unscaledDt, double unscaledTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _trauma = 0;
    bool _applied = false;
    glm::vec3 _offset{0};
    glm::vec3 _steadyPosition{0};
    glm::quat _steadyRotation{1, 0, 0, 0};
    glm::vec3 _shakenPosition{0};
    glm::quat _shakenRotation{1, 0, 0, 0};
};

}  // namespace engine
