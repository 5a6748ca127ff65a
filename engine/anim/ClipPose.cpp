/*
 * Turns clip curves into local positions, rotations and scales, and fires clip events. Bind must
 * come first: it maps each curve to a channel, one property of one transform, and records that
 * property's rest value. Apply then samples one or two clips over the channels and writes the
 * result. FireEvents uses none of this state, only the clip, a span of time and the target object.
 */
#include "engine/anim/ClipPose.h"

#include <cmath>

#include <fmt/core.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Invoke.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Events of a looping clip fire at most this many times in one frame (a huge frame time).
constexpr int kMaxEventPasses = 8;

Component* FindComponentOfType(SceneObject& target, const std::string& typeName) {
    const auto& registry = ComponentRegistry::Instance();
    // The first match in the object's component order receives the event; a component whose type
    // is not registered is passed over.
    for (const auto& c : target.Components()) {
        const TypeInfo* info = registry.FindFor(*c);
        if (info && registry.IsA(*info, typeName)) return c.get();
    }
    return nullptr;
}
}  // namespace

int ClipPose::ChannelFor(Transform& transform, ClipProperty property) {
    // Curves from several clips that drive the same property of the same transform share one
    // channel, which lets Apply blend those clips value by value.
    for (size_t i = 0; i < _channels.size(); ++i)
        if (_channels[i].transform.Get() == &transform && _channels[i].property == property)
            return static_cast<int>(i);
    Channel c;
    c.transform = Ref<Transform>(&transform);
    c.property = property;
    // The rest value is whatever the transform holds now, so binding in mid-animation takes the
    // animated pose as rest.
    c.restVector =
        property == ClipProperty::Scale ? transform.LocalScale() : transform.LocalPosition();
    c.restRotation = transform.LocalRotation();
    _channels.push_back(c);
    return static_cast<int>(_channels.size()) - 1;
}

void ClipPose::Bind(Transform& root, const std::vector<AnimationClip>& clips,
                    const std::string& owner) {
    _channels.clear();
    _curveChannels.clear();
    for (const AnimationClip& clip : clips) {
        // Keyed by the clip's address: the clips must stay where they are until the next Bind, or
        // SampleClip will not find them.
        std::vector<int>& map = _curveChannels[&clip];
        for (const ClipCurve& curve : clip.curves) {
            Transform* t = curve.path.empty() ? &root : root.Find(curve.path);
            if (!t) {
                Log::Warning(fmt::format("{}: clip \"{}\" animates \"{}\", which is not below it",
                                         owner, clip.name, curve.path));
                // The placeholder keeps this list in step with clip.curves, since SampleClip reads
                // both with one index.
                map.push_back(-1);
                continue;
            }
            map.push_back(ChannelFor(*t, curve.property));
        }
    }
    _to.resize(_channels.size());
    _from.resize(_channels.size());
}

void ClipPose::SampleClip(const AnimationClip* clip, float time,
                          std::vector<ClipPose::Sample>& out) const {
    // Starting from rest means a channel this clip does not drive returns to rest instead of
    // keeping the previous clip's value. A null or unbound clip gives the whole rest pose.
    for (size_t i = 0; i < _channels.size(); ++i) {
        out[i].vector = _channels[i].restVector;
        out[i].rotation = _channels[i].restRotation;
    }
    if (!clip) return;
    auto it = _curveChannels.find(clip);
    if (it == _curveChannels.end()) return;
    for (size_t c = 0; c < clip->curves.size(); ++c) {
        const int channel = it->second[c];
        if (channel < 0) continue;
        const glm::vec3 v = clip->curves[c].Evaluate(time);
        if (_channels[static_cast<size_t>(channel)].property == ClipProperty::Rotation) {
            out[static_cast<size_t>(channel)].rotation = Transform::EulerToQuat(v);
        } else {
            out[static_cast<size_t>(channel)].vector = v;
        }
    }
}

void ClipPose::Apply(const AnimationClip* clip, float time, const AnimationClip* from,
                     float fromTime, float weight) {
    if (_channels.empty()) return;
    SampleClip(clip, time, _to);
    // weight is the share of clip against from: at 0.25, a position going from 0 to 4 is written
    // as 1. At 1 or more, from is not sampled.
    const bool blend = weight < 1;
    if (blend) SampleClip(from, fromTime, _from);
    for (size_t i = 0; i < _channels.size(); ++i) {
        Transform* t = _channels[i].transform.Get();
        // The transform may be gone since Bind; its channel stays so that the indices hold.
        if (!t) continue;
        if (_channels[i].property == ClipProperty::Rotation) {
            const glm::quat q =
                blend ? glm::normalize(glm::slerp(_from[i].rotation, _to[i].rotation, weight))
                      : _to[i].rotation;
            if (q != t->LocalRotation()) t->SetLocalRotation(q);
            continue;
        }
        const glm::vec3 v =
            blend ? glm::mix(_from[i].vector, _to[i].vector, weight) : _to[i].vector;
        if (_channels[i].property == ClipProperty::Position) {
            if (v != t->LocalPosition()) t->SetLocalPosition(v);
        } else if (v != t->LocalScale()) {
            t->SetLocalScale(v);
        }
    }
}

void ClipPose::FireEvents(const AnimationClip& clip, float previous, float current,
                          SceneObject& target) {
    // The span excludes previous and includes current, so spans that follow one another fire an
    // occurrence once. Time that stands still or runs backwards fires nothing.
    if (clip.events.empty() || current <= previous) return;
    const float length = clip.length;
    for (const ClipEvent& event : clip.events) {
        int passes = 0;
        int first = 0;
        // Skips loops already played rather than counting from 0. With length 2, an event at 0.5
        // and a span of 4.4 to 4.6, first is 1: 2.5 is too early, 4.5 fires and 6.5 ends the
        // search.
        if (clip.loop && length > 0 && previous > event.time)
            first = static_cast<int>(std::floor((previous - event.time) / length));
        // Only fired occurrences count towards the limit, and those beyond it in this span are
        // dropped. One event's occurrences all fire before the next event is looked at, so order
        // across events follows the list, not time.
        for (int k = first; passes < kMaxEventPasses; ++k) {
            const float at = event.time + static_cast<float>(k) * length;
            if (at > current) break;
            if (at > previous) {
                ++passes;
                Component* component = FindComponentOfType(target, event.component);
                const std::string why =
                    component ? InvokeOperation(*component, event.operation, event.args)
                              : "the object has no " + event.component;
                if (!why.empty())
                    Log::Warning(fmt::format("{}: clip \"{}\" event {}.{}: {}", target.Name(),
                                             clip.name, event.component, event.operation, why));
            }
            // Without a loop, or with no length to step by, an event has a single occurrence.
            if (!clip.loop || length <= 0) break;
        }
    }
}

}  // namespace engine
