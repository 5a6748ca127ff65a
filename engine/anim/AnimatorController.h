#pragma once
// AnimatorController: what an Animator plays, written in its "controller" field.
//
//   "controller": {
//     "parameters": [{"name": "Speed", "type": "Float", "default": 0},
//                    {"name": "Fall", "type": "Bool"}, {"name": "Death", "type": "Trigger"}],
//     "clips": [ <AnimationClip>, ... ],
//     "states": [{"name": "Idle", "clip": "Idle", "speed": 1},
//                {"name": "Attack", "clip": "Swing", "hooks": [{"type": "BowBehavour",
//                "projectileSpawnTime": 0.3}]},
//                {"name": "Dead"}],
//     "defaultState": "Idle",
//     "transitions": [
//       {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Death", "mode": "If"}]},
//       {"from": "Idle", "to": "Attack", "duration": 0.1,
//        "conditions": [{"parameter": "Attack", "mode": "If"}]},
//       {"from": "Attack", "to": "Idle", "exitTime": 1, "duration": 0.2}]
//   }
//
// Conditions: "If" (a bool is true, a trigger is set), "IfNot" (a bool is false), "Greater" and
// "Less" (a float against "threshold"). A transition with "exitTime" also waits until its
// source state has played that many lengths of its clip (an empty state lasts one second). A
// transition needs conditions, an exit time or both. "Any" transitions are checked first, and
// by default never lead back into the state that is playing ("canTransitionToSelf").
// Unknown states, clips, parameters, hook types and hook fields are errors of the file.

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Value.h"

namespace engine {

enum class AnimatorParameterType { Float, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less };

template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr const char* names[] = {"Float", "Bool", "Trigger"};
};
template <>
struct EnumNames<ConditionMode> {
    static constexpr const char* names[] = {"If", "IfNot", "Greater", "Less"};
};

struct AnimatorParameterDesc {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
};

// A hook as written: its registered type and its field values (checked when the file is read).
struct AnimatorHookDesc {
    std::string type;
    Value fields;  // an object of field name → value
};

struct AnimatorStateDesc {
    std::string name;
    std::string clip;  // "" for an empty state
    float speed = 1;
    std::vector<AnimatorHookDesc> hooks;
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionDesc {
    std::string from;  // a state name or "Any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // in lengths of the source state's clip
    float duration = 0;                // cross-fade, seconds
    bool canTransitionToSelf = false;  // "Any" transitions only
};

struct AnimatorController {
    std::vector<AnimatorParameterDesc> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorStateDesc> states;
    std::string defaultState;  // "" for the first state
    std::vector<AnimatorTransitionDesc> transitions;

    const AnimationClip* FindClip(const std::string& name) const;
    int FindState(const std::string& name) const;  // -1 when unknown
    const AnimatorParameterDesc* FindParameter(const std::string& name) const;
};

namespace detail {
std::string CheckController(const Value& v);
AnimatorController ReadController(const Value& v);
Value WriteController(const AnimatorController& controller);
}  // namespace detail

template <>
struct FieldCodec<AnimatorController> {
    static std::string Check(const Value& v) { return detail::CheckController(v); }
    static void Read(AnimatorController& f, const Value& v, const RefResolver&) {
        f = detail::ReadController(v);
    }
    static Value Write(const AnimatorController& f, const RefWriter&) {
        return detail::WriteController(f);
    }
};

}  // namespace engine
