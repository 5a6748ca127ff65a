#pragma once
// ClipPose: the transforms a set of clips drives below an animated object, their rest pose,
// and writing a sampled (and possibly cross-faded) pose onto them. Used by Animator and
// ClipPlayer.
//
// Bind once the clips are final (the clips must stay where they are while bound). A channel
// (one transform and one property) that the playing clip does not drive goes back to the
// rest value it had when bound. Values are only written when they change.

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Transform;

class ClipPose {
public:
    // Binds every curve of `clips` to the transform at its path below `root`. A path that names
    // no transform is logged once (naming `owner`) and that curve is left out.
    void Bind(Transform& root, const std::vector<AnimationClip>& clips, const std::string& owner);
    bool Empty() const { return _channels.empty(); }

    // Writes `clip` at `time` seconds into it, cross-faded from `from` at `fromTime` with
    // `weight` (1: `clip` alone). Either clip may be null (the rest pose).
    void Apply(const AnimationClip* clip, float time, const AnimationClip* from = nullptr,
               float fromTime = 0, float weight = 1);

    // Calls the events of `clip` whose times fall in (previous, current], both seconds of
    // playing since the clip started (looping clips count every pass). Pass a negative
    // `previous` on the first frame so events at time 0 fire.
    static void FireEvents(const AnimationClip& clip, float previous, float current,
                           SceneObject& target);

private:
    struct Channel {
        Ref<Transform> transform;
        ClipProperty property = ClipProperty::Position;
        glm::vec3 restVector{0.0f};
        glm::quat restRotation{1, 0, 0, 0};
    };
    struct Sample {
        glm::vec3 vector{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };
    int ChannelFor(Transform& transform, ClipProperty property);
    void SampleClip(const AnimationClip* clip, float time, std::vector<Sample>& out) const;

    std::vector<Channel> _channels;
    std::unordered_map<const AnimationClip*, std::vector<int>>
        _curveChannels;  // per curve, -1 if unbound
    std::vector<Sample> _to, _from;
};

}  // namespace engine
