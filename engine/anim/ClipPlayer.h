#pragma once
// ClipPlayer: the simple clip player. Holds clips and plays one at a time on its object,
// without states or parameters; with `playAutomatically` it plays the default clip (`clip`)
// when it is first enabled. A clip that does not loop stops at its end and holds its last pose.
// Advanced by the AnimationSystem after Update, like the Animator.

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPose.h"
#include "engine/core/Component.h"

namespace engine {

class ClipPlayer : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string clip;  // the default clip's name
    bool playAutomatically = true;
    float speed = 1;
    bool unscaledTime = false;

    // Plays the default clip from its start.
    void Play();
    // Plays the named clip from its start; false (and logged) when there is none.
    bool PlayClip(const std::string& name);
    // Stops where it is; the pose stays.
    void Stop();
    bool IsPlaying() const { return _playing != nullptr; }
    // The clip playing, or "".
    std::string PlayingClip() const { return _playing ? _playing->name : std::string(); }
    float Time() const { return _time; }

    void Advance(float dt);
    // Binds the clips again after `clips` was changed in code.
    void Rebind();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsureBound();
    ClipPose _pose;
    bool _bound = false;
    bool _autoPlayed = false;
    const AnimationClip* _playing = nullptr;
    float _time = 0;
    float _eventTime = -1;
};

}  // namespace engine
