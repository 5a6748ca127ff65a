/*
 * Checks, reads and writes an animator controller as a Value, and looks up its clips, states and
 * parameters by name. CheckController returns an empty string for a valid value or the text of the
 * first problem found. It goes through parameters, clips, states and then transitions, because
 * later parts refer to names gathered from earlier ones. ReadController relies on that check
 * having passed, and WriteController produces the same layout again. The lookups serve Animator,
 * which keeps the index from FindState as its current state.
 */
#include "engine/anim/AnimatorController.h"

#include <map>
#include <set>

#include "engine/anim/AnimatorStateHook.h"
#include "engine/anim/detail/ValueChecks.h"

namespace engine {

using anim_detail::At;
using anim_detail::CheckMember;
using anim_detail::CheckObject;
using anim_detail::ReadMember;
using anim_detail::WriteValue;

namespace {

// Reserved as a transition's source. Animator::ChooseTransition compares with its own "Any"
// literal, so the two must stay equal.
constexpr const char* kAnyState = "Any";
// Doubles as the opening of the error messages CheckController builds.
const char* kControllerShape =
    "an animator controller {\"parameters\"?, \"clips\"?, \"states\", \"defaultState\"?, "
    "\"transitions\"?}";

// Gives nullptr both for a missing member and for one that is not an array. CheckArrayMember has
// to run first if the second case is to be reported.
const Value* List(const Value& v, const char* key) {
    const Value* list = v.Find(key);
    return list && list->IsArray() ? list : nullptr;
}

// A missing member passes, since most lists are optional; CheckStates deals with a missing
// "states".
std::string CheckArrayMember(const Value& v, const char* key) {
    const Value* list = v.Find(key);
    if (list && !list->IsArray()) return At(std::string("/") + key, "an array");
    return "";
}

// Fills `names` and `types` as it goes. The types are needed later by CheckCondition to match a
// condition's mode to its parameter.
std::string CheckParameters(const Value& v, std::set<std::string>& names,
                            std::map<std::string, AnimatorParameterType>& types) {
    const Value* list = List(v, "parameters");
    if (!list) return "";
    for (size_t i = 0; i < list->AsArray().size(); ++i) {
        const Value& p = list->AsArray()[i];
        const std::string path = "/parameters/" + std::to_string(i);
        // Required keys are settled first, because the code below uses the result of Find("name")
        // without a null test.
        if (auto e = CheckObject(p, path, {"name", "type", "default"}, {"name", "type"},
                                 "a parameter {\"name\", \"type\", \"default\"?}");
            !e.empty())
            return e;
        for (auto e : {CheckMember<std::string>(p, path, "name"),
                       CheckMember<AnimatorParameterType>(p, path, "type")})
            if (!e.empty()) return e;
        const std::string name = p.Find("name")->AsString();
        // Lookups such as FindParameter stop at the first match, so a second parameter of the same
        // name would be unreachable.
        if (!names.insert(name).second)
            return At(path + "/name", "a parameter name used once (\"" + name + "\" repeats)");
        const auto type =
            ReadMember<AnimatorParameterType>(p, "type", AnimatorParameterType::Float);
        types[name] = type;
        if (const Value* d = p.Find("default")) {
            // The default must fit the declared type. A trigger has no fitting default, so the
            // mere presence of the key is an error for it.
            const bool fits = type == AnimatorParameterType::Float
                                  ? FieldCodec<float>::Check(*d).empty()
                              : type == AnimatorParameterType::Bool ? d->IsBool()
                                                                    : false;
            if (!fits)
                return At(path + "/default",
                          type == AnimatorParameterType::Trigger ? "no default for a trigger"
                          : type == AnimatorParameterType::Bool  ? "true or false"
                                                                 : "a finite number");
        }
    }
    return "";
}

// Collects the clip names that CheckStates accepts in a state's "clip".
std::string CheckClips(const Value& v, std::set<std::string>& names) {
    const Value* list = List(v, "clips");
    if (!list) return "";
    for (size_t i = 0; i < list->AsArray().size(); ++i) {
        const Value& c = list->AsArray()[i];
        const std::string path = "/clips/" + std::to_string(i);
        // The clip's own message is placed under its position in the list, such as /clips/2.
        if (auto e = detail::CheckClip(c); !e.empty()) return At(path, e);
        // A clip imported from a model is named after its animation unless it says otherwise.
        const Value* named = c.Find("name") ? c.Find("name") : c.Find("animation");
        // Used without a null test: a clip that passes CheckClip has to carry at least one of the
        // two keys.
        const std::string name = named->AsString();
        if (!names.insert(name).second)
            return At(path + "/name", "a clip name used once (\"" + name + "\" repeats)");
    }
    return "";
}

std::string CheckStates(const Value& v, const std::set<std::string>& clips,
                        std::set<std::string>& names) {
    const Value* list = List(v, "states");
    // Missing, not an array and empty are all reported the same way, since a controller needs at
    // least one state to play.
    if (!list || list->AsArray().empty()) return At("/states", "a non-empty array of states");
    for (size_t i = 0; i < list->AsArray().size(); ++i) {
        const Value& s = list->AsArray()[i];
        const std::string path = "/states/" + std::to_string(i);
        if (auto e = CheckObject(s, path, {"name", "clip", "speed", "hooks"}, {"name"},
                                 "a state {\"name\", \"clip\"?, \"speed\"?, \"hooks\"?}");
            !e.empty())
            return e;
        for (auto e :
             {CheckMember<std::string>(s, path, "name"), CheckMember<std::string>(s, path, "clip"),
              CheckMember<float>(s, path, "speed")})
            if (!e.empty()) return e;
        const std::string name = s.Find("name")->AsString();
        // A state of this name could not be told apart from the wildcard in a transition's "from".
        if (name == kAnyState) return At(path + "/name", "a state name other than \"Any\"");
        if (!names.insert(name).second)
            return At(path + "/name", "a state name used once (\"" + name + "\" repeats)");
        // An empty clip name is allowed and means a state without a clip; Animator::ClipOf treats
        // it the same way.
        if (const Value* clip = s.Find("clip");
            clip && !clip->AsString().empty() && !clips.count(clip->AsString()))
            return At(path + "/clip", "the name of a clip of this controller (there is no clip \"" +
                                          clip->AsString() + "\")");
        if (const Value* hooks = s.Find("hooks")) {
            if (!hooks->IsArray()) return At(path + "/hooks", "an array of state hooks");
            // The registry judges each hook, so a hook type has to be registered before a
            // controller using it is checked. A problem in the second hook of the first state is
            // placed at /states/0/hooks/1.
            for (size_t h = 0; h < hooks->AsArray().size(); ++h)
                if (auto e = AnimatorHookRegistry::Instance().Check(hooks->AsArray()[h]);
                    !e.empty())
                    return At(path + "/hooks/" + std::to_string(h), e);
        }
    }
    return "";
}

// Beyond the member types, this makes sure mode and parameter type belong together.
// Animator::ConditionsHold reads the number for "Greater" and "Less" and the flag for "If" and
// "IfNot", so a mixed pair would test a value the setters never change.
std::string CheckCondition(const Value& c, const std::string& path,
                           const std::map<std::string, AnimatorParameterType>& parameters) {
    if (auto e = CheckObject(c, path, {"parameter", "mode", "threshold"}, {"parameter", "mode"},
                             "a condition {\"parameter\", \"mode\", \"threshold\"?}");
        !e.empty())
        return e;
    for (auto e :
         {CheckMember<std::string>(c, path, "parameter"),
          CheckMember<ConditionMode>(c, path, "mode"), CheckMember<float>(c, path, "threshold")})
        if (!e.empty()) return e;
    const std::string name = c.Find("parameter")->AsString();
    auto p = parameters.find(name);
    if (p == parameters.end())
        return At(path + "/parameter",
                  "a parameter of this controller (there is no parameter \"" + name + "\")");
    const auto mode = ReadMember<ConditionMode>(c, "mode", ConditionMode::If);
    const bool numeric = mode == ConditionMode::Greater || mode == ConditionMode::Less;
    if (numeric && p->second != AnimatorParameterType::Float)
        return At(path + "/mode", "\"If\" or \"IfNot\" for the bool or trigger \"" + name + "\"");
    if (!numeric && p->second == AnimatorParameterType::Float)
        return At(path + "/mode", "\"Greater\" or \"Less\" for the float \"" + name + "\"");
    // A trigger can only be tested for being set. Taking the transition clears it, which has no
    // meaning for a test that it is unset.
    if (mode == ConditionMode::IfNot && p->second == AnimatorParameterType::Trigger)
        return At(path + "/mode", "\"If\" for the trigger \"" + name + "\"");
    // ReadController would quietly fill in 0 for a missing threshold, so it is demanded here. One
    // given with "If" or "IfNot" is accepted but has no effect.
    if (numeric && !c.Find("threshold")) return At(path, "a \"threshold\" for \"" + name + "\"");
    return "";
}

// Needs the complete set of state names, because a transition may lead to a state listed anywhere
// in the array.
std::string CheckTransitions(const Value& v, const std::set<std::string>& states,
                             const std::map<std::string, AnimatorParameterType>& parameters) {
    const Value* list = List(v, "transitions");
    if (!list) return "";
    for (size_t i = 0; i < list->AsArray().size(); ++i) {
        const Value& t = list->AsArray()[i];
        const std::string path = "/transitions/" + std::to_string(i);
        if (auto e = CheckObject(
                t, path,
                {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"},
                {"from", "to"},
                "a transition {\"from\", \"to\", \"conditions\"?, \"exitTime\"?, \"duration\"?}");
            !e.empty())
            return e;
        for (auto e :
             {CheckMember<std::string>(t, path, "from"), CheckMember<std::string>(t, path, "to"),
              CheckMember<float>(t, path, "exitTime"), CheckMember<float>(t, path, "duration"),
              CheckMember<bool>(t, path, "canTransitionToSelf")})
            if (!e.empty()) return e;
        const std::string from = t.Find("from")->AsString();
        const std::string to = t.Find("to")->AsString();
        if (from != kAnyState && !states.count(from))
            return At(path + "/from",
                      "a state of this controller or \"Any\" (there is no state \"" + from + "\")");
        // "Any" fails here as a target, since CheckStates lets no state carry that name.
        if (!states.count(to))
            return At(path + "/to",
                      "a state of this controller (there is no state \"" + to + "\")");
        const Value* conditions = t.Find("conditions");
        if (conditions && !conditions->IsArray())
            return At(path + "/conditions", "an array of conditions");
        const bool anyCondition = conditions && !conditions->AsArray().empty();
        // With neither, ConditionsHold and ExitTimeReached would both be true at once and the
        // transition would fire as soon as it was looked at.
        if (!anyCondition && !t.Find("exitTime"))
            return At(path, "a transition with conditions or an \"exitTime\"");
        if (conditions)
            for (size_t c = 0; c < conditions->AsArray().size(); ++c)
                if (auto e = CheckCondition(conditions->AsArray()[c],
                                            path + "/conditions/" + std::to_string(c), parameters);
                    !e.empty())
                    return e;
        // Reading the number is possible because CheckMember has already settled its type. 0 is
        // valid and switches without a cross-fade.
        if (const Value* d = t.Find("duration"); d && d->AsDouble() < 0)
            return At(path + "/duration", "0 or more seconds");
        // There is no upper limit: 2.5 waits for two and a half clip lengths.
        if (const Value* x = t.Find("exitTime"); x && x->AsDouble() < 0)
            return At(path + "/exitTime", "0 or more");
    }
    return "";
}

}  // namespace

// The pointer leads into `clips`, so adding or removing clips can leave it dangling. Look it up
// again rather than keeping it.
const AnimationClip* AnimatorController::FindClip(const std::string& name) const {
    for (const auto& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

// Returns the position in `states`, or -1. Callers keep it as a plain number, so reordering the
// states changes what a stored index means.
int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimatorParameterDesc* AnimatorController::FindParameter(const std::string& name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

namespace detail {

std::string CheckController(const Value& v) {
    auto fail = [](const std::string& e) { return std::string(kControllerShape) + " (" + e + ")"; };
    // If the message is already the bare shape text it is returned as it is; wrapping it would
    // print the shape twice.
    if (auto e =
            CheckObject(v, "", {"parameters", "clips", "states", "defaultState", "transitions"},
                        {"states"}, kControllerShape);
        !e.empty())
        return e == kControllerShape ? e : fail(e);
    // Done for all four lists up front, because the checks below use List, which would treat a
    // wrong kind of value as missing and let it pass.
    for (const char* key : {"parameters", "clips", "states", "transitions"})
        if (auto e = CheckArrayMember(v, key); !e.empty()) return fail(e);
    if (auto e = CheckMember<std::string>(v, "", "defaultState"); !e.empty()) return fail(e);

    // Filled by the first three checks and read by the later ones, which fixes the order of the
    // calls below.
    std::set<std::string> parameterNames, clipNames, stateNames;
    std::map<std::string, AnimatorParameterType> parameterTypes;
    if (auto e = CheckParameters(v, parameterNames, parameterTypes); !e.empty()) return fail(e);
    if (auto e = CheckClips(v, clipNames); !e.empty()) return fail(e);
    if (auto e = CheckStates(v, clipNames, stateNames); !e.empty()) return fail(e);
    // A missing or empty default state passes. When the name matches no state, Animator::Start
    // begins with the first one.
    if (const Value* d = v.Find("defaultState");
        d && !d->AsString().empty() && !stateNames.count(d->AsString()))
        return fail(At("/defaultState",
                       "a state of this controller (there is no state \"" + d->AsString() + "\")"));
    if (auto e = CheckTransitions(v, stateNames, parameterTypes); !e.empty()) return fail(e);
    return "";
}

// Expects a value that CheckController accepts: "states" and each hook's "type" are used without a
// null test. Missing optional members get the defaults given here.
AnimatorController ReadController(const Value& v) {
    AnimatorController c;
    if (const Value* list = List(v, "parameters")) {
        for (const Value& p : list->AsArray()) {
            AnimatorParameterDesc d;
            d.name = ReadMember<std::string>(p, "name", "");
            d.type = ReadMember<AnimatorParameterType>(p, "type", AnimatorParameterType::Float);
            // Only the default that matches the type is read; the other one keeps the value its
            // struct gives it.
            if (d.type == AnimatorParameterType::Float)
                d.defaultFloat = ReadMember<float>(p, "default", 0);
            if (d.type == AnimatorParameterType::Bool)
                d.defaultBool = ReadMember<bool>(p, "default", false);
            c.parameters.push_back(std::move(d));
        }
    }
    if (const Value* list = List(v, "clips"))
        for (const Value& clip : list->AsArray()) c.clips.push_back(ReadClip(clip));
    for (const Value& s : List(v, "states")->AsArray()) {
        AnimatorStateDesc d;
        d.name = ReadMember<std::string>(s, "name", "");
        d.clip = ReadMember<std::string>(s, "clip", "");
        d.speed = ReadMember<float>(s, "speed", 1);
        if (const Value* hooks = List(s, "hooks")) {
            for (const Value& h : hooks->AsArray()) {
                AnimatorHookDesc hook;
                hook.type = h.Find("type")->AsString();
                // Starts as an empty object, so a hook with nothing but a type still has object
                // fields. The other keys are copied across: {"type": "X", "volume": 2} leaves
                // fields {"volume": 2}.
                hook.fields = Value(Value::Object{});
                for (const auto& [key, value] : h.AsObject())
                    if (key != "type") hook.fields.Set(key, value);
                d.hooks.push_back(std::move(hook));
            }
        }
        c.states.push_back(std::move(d));
    }
    c.defaultState = ReadMember<std::string>(v, "defaultState", "");
    if (const Value* list = List(v, "transitions")) {
        for (const Value& t : list->AsArray()) {
            AnimatorTransitionDesc d;
            d.from = ReadMember<std::string>(t, "from", "");
            d.to = ReadMember<std::string>(t, "to", "");
            // Presence is recorded separately, because the fallback of 1 looks the same as an exit
            // time of 1 that was written out. Without the key, ExitTimeReached ignores the number.
            d.hasExitTime = t.Find("exitTime") != nullptr;
            d.exitTime = ReadMember<float>(t, "exitTime", 1);
            d.duration = ReadMember<float>(t, "duration", 0);
            d.canTransitionToSelf = ReadMember<bool>(t, "canTransitionToSelf", false);
            if (const Value* conditions = List(t, "conditions")) {
                for (const Value& cv : conditions->AsArray()) {
                    AnimatorCondition cond;
                    cond.parameter = ReadMember<std::string>(cv, "parameter", "");
                    cond.mode = ReadMember<ConditionMode>(cv, "mode", ConditionMode::If);
                    cond.threshold = ReadMember<float>(cv, "threshold", 0);
                    d.conditions.push_back(std::move(cond));
                }
            }
            c.transitions.push_back(std::move(d));
        }
    }
    return c;
}

// The reverse of ReadController. Optional members are mostly written out with their current
// values, so a controller read from a short form comes back longer but with the same meaning.
Value WriteController(const AnimatorController& c) {
    Value::Array parameters;
    for (const auto& p : c.parameters) {
        Value pv = Value::MakeObject({{"name", p.name}, {"type", WriteValue(p.type)}});
        // A trigger gets no "default", since CheckParameters would refuse it. Floats are widened
        // to double, which keeps their value exactly.
        if (p.type == AnimatorParameterType::Float) pv.Set("default", double{p.defaultFloat});
        if (p.type == AnimatorParameterType::Bool) pv.Set("default", p.defaultBool);
        parameters.push_back(std::move(pv));
    }
    Value::Array clips;
    for (const auto& clip : c.clips) clips.push_back(WriteClip(clip));
    Value::Array states;
    for (const auto& s : c.states) {
        Value::Array hooks;
        for (const auto& h : s.hooks) {
            Value hv = Value::MakeObject({{"type", h.type}});
            // The fields go back beside "type" at the same level, undoing the split made on
            // reading. If they are not an object, only the type is written.
            if (h.fields.IsObject())
                for (const auto& [key, value] : h.fields.AsObject()) hv.Set(key, value);
            hooks.push_back(std::move(hv));
        }
        // A state without a clip is written with an empty "clip" string, which CheckStates
        // accepts.
        states.push_back(Value::MakeObject({{"name", s.name},
                                            {"clip", s.clip},
                                            {"speed", double{s.speed}},
                                            {"hooks", Value(std::move(hooks))}}));
    }
    Value::Array transitions;
    for (const auto& t : c.transitions) {
        Value::Array conditions;
        for (const auto& cond : t.conditions) {
            Value cv =
                Value::MakeObject({{"parameter", cond.parameter}, {"mode", WriteValue(cond.mode)}});
            // Left out for "If" and "IfNot", where it plays no part. The numeric modes need it, as
            // CheckCondition refuses them without one.
            if (cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less)
                cv.Set("threshold", double{cond.threshold});
            conditions.push_back(std::move(cv));
        }
        Value tv = Value::MakeObject(
            {{"from", t.from}, {"to", t.to}, {"conditions", Value(std::move(conditions))}});
        // Written only when it is in use. Reading takes the key's presence as the switch, so
        // writing the unused number would make the transition wait for it.
        if (t.hasExitTime) tv.Set("exitTime", double{t.exitTime});
        tv.Set("duration", double{t.duration});
        tv.Set("canTransitionToSelf", t.canTransitionToSelf);
        transitions.push_back(std::move(tv));
    }
    // Uses the five keys CheckController knows. A key added here has to be added there and in
    // ReadController as well.
    return Value::MakeObject({{"parameters", Value(std::move(parameters))},
                              {"clips", Value(std::move(clips))},
                              {"states", Value(std::move(states))},
                              {"defaultState", c.defaultState},
                              {"transitions", Value(std::move(transitions))}});
}

}  // namespace detail

}  // namespace engine
