#pragma once
// AnimationClip: a procedural clip. Keyframed curves drive the local position, rotation or
// scale of transforms named by their path below the animated object, and events call
// bindable operations at set times.
//
// Scene-file form (a field of Animator or ClipPlayer):
//   {"name": "Swing", "length": 0.6, "loop": false,
//    "curves": [{"path": "Arm/Sword", "property": "rotation", "interpolation": "Smooth",
//                "keys": [[0, 0, 0, 0], [0.3, 0, -90, 720], [0.6, 0, 0, 0]]}],
//    "events": [{"time": 0.3, "component": "EnemyDetectChase", "operation": "Hit", "args": []}]}
// A key is [time, x, y, z]: seconds and, for rotation, Euler degrees (Z-X-Y as Transform), so
// keys may turn several times round. "path" "" is the animated object itself. "length"
// defaults to the last key's time. Keys must be in increasing time order.
//
// A clip may instead come from an animation of a model file (see ClipSource.h):
//   {"model": "models/player.glb", "animation": "Run", "name": "Run", "loop": true,
//    "length": 0.8, "events": [...]}
// "name" defaults to the animation's name and "length" to its own; the curves address the
// model's nodes by their path below the object that holds the model. A model or animation
// that does not exist is an error of the file.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/Value.h"

namespace engine {

enum class ClipProperty { Position, Rotation, Scale };
enum class CurveInterpolation {
    Linear,
    Smooth,  // a cubic through the keys that never overshoots them (flat at the ends)
    Step,    // holds each key until the next
};

template <>
struct EnumNames<ClipProperty> {
    static constexpr const char* names[] = {"position", "rotation", "scale"};
};
template <>
struct EnumNames<CurveInterpolation> {
    static constexpr const char* names[] = {"Linear", "Smooth", "Step"};
};

struct ClipKey {
    float time = 0;
    glm::vec3 value{0.0f};
};

struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<ClipKey> keys;

    // The value at `time` seconds; before the first key the first, after the last the last.
    glm::vec3 Evaluate(float time) const;
};

// Calls an operation on the first component of type `component` on the animated object.
struct ClipEvent {
    float time = 0;
    std::string component;
    std::string operation;
    std::vector<Value> args;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds; 0 in a file means "the last key's time"
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;
    // Where the curves came from, for a clip imported from a model ("" otherwise); such a
    // clip is written back in the short form.
    std::string model;
    std::string animation;

    // Seconds into the clip for `time` seconds of playing: wrapped when looping, else held.
    float LocalTime(float time) const;
};

namespace detail {
std::string CheckClip(const Value& v);
AnimationClip ReadClip(const Value& v);
Value WriteClip(const AnimationClip& clip);
}  // namespace detail

template <>
struct FieldCodec<AnimationClip> {
    static std::string Check(const Value& v) { return detail::CheckClip(v); }
    static void Read(AnimationClip& f, const Value& v, const RefResolver&) {
        f = detail::ReadClip(v);
    }
    static Value Write(const AnimationClip& f, const RefWriter&) { return detail::WriteClip(f); }
};

}  // namespace engine
