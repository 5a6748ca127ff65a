/*
 * Runs a state machine over the controller's states and turns it into a pose, with an
 * inverse-kinematics pass on top. EnsureReady copies parameters, hooks and clip bindings out of
 * the controller once; the setters then change those copies and Advance reads them. Play,
 * CrossFade and the controller's own transitions all meet in BeginTransition, which EndFade
 * completes. A state is an index into controller.states and, in parallel, into _hooks, with -1 for
 * none. Hooks, clip events and IK callbacks may call back into the animator, so the order in which
 * fields are set around those calls matters.
 */
#include "engine/anim/Animator.h"

#include <fmt/core.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorIkReceiver.h"
#include "engine/anim/TwoBoneIk.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Also used for a clip whose length is not above 0, so a division by LengthOf never divides by
// zero.
constexpr float kEmptyStateLength =
    1;  // seconds, for the normalized time of a state without a clip
// CurrentStateName returns a reference, so the empty answer needs an object that outlives the
// call.
const std::string kNoState;
}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// Parameters --------------------------------------------------------------------------------

Animator::Parameter* Animator::Find(const std::string& name, AnimatorParameterType type) {
    return const_cast<Parameter*>(static_cast<const Animator*>(this)->Find(name, type));
}

const Animator::Parameter* Animator::Find(const std::string& name,
                                          AnimatorParameterType type) const {
    // Builds the parameter list on first use, so parameters can be read or set before Awake has
    // run. This is also why the const overload casts its constness away.
    const_cast<Animator*>(this)->EnsureReady();
    for (const auto& p : _parameters) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        WarnOnce(name, "is not of the kind asked for");
        return nullptr;
    }
    WarnOnce(name, "does not exist");
    return nullptr;
}

// The set is keyed by name alone: once a parameter has been reported for one problem, a different
// problem with the same name stays silent until Rebind clears the set.
void Animator::WarnOnce(const std::string& name, const char* problem) const {
    if (!_warned.insert(name).second) return;
    Log::Warning(
        fmt::format("Animator on '{}': parameter '{}' {}", GetObject().Name(), name, problem));
}

void Animator::SetFloat(const std::string& name, float value) {
    if (Parameter* p = Find(name, AnimatorParameterType::Float)) p->number = value;
}

float Animator::GetFloat(const std::string& name) const {
    const Parameter* p = Find(name, AnimatorParameterType::Float);
    return p ? p->number : 0.0f;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Parameter* p = Find(name, AnimatorParameterType::Bool)) p->flag = value;
}

bool Animator::GetBool(const std::string& name) const {
    const Parameter* p = Find(name, AnimatorParameterType::Bool);
    return p && p->flag;
}

void Animator::SetTrigger(const std::string& name) {
    if (Parameter* p = Find(name, AnimatorParameterType::Trigger)) p->flag = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (Parameter* p = Find(name, AnimatorParameterType::Trigger)) p->flag = false;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const Parameter* p = Find(name, AnimatorParameterType::Trigger);
    return p && p->flag;
}

bool Animator::HasParameter(const std::string& name) const {
    return controller.FindParameter(name) != nullptr;
}

// States ------------------------------------------------------------------------------------

const std::string& Animator::CurrentStateName() const {
    // Before the first frame this names the state Start would enter: the one Play asked for, else
    // the default, else the first in the list.
    const int state = _started             ? _state
                      : _pendingState >= 0 ? _pendingState
                                           : controller.FindState(controller.defaultState);
    if (state < 0 || static_cast<size_t>(state) >= controller.states.size())
        return controller.states.empty() ? kNoState : controller.states.front().name;
    return controller.states[static_cast<size_t>(state)].name;
}

// Before the first frame _state is -1, so this returns a default-constructed info, while
// CurrentStateName already answers with the coming state.
AnimatorStateInfo Animator::CurrentStateInfo() const {
    return InfoFor(_state, _stateTime);
}

void Animator::Play(const std::string& state) {
    SwitchTo(state, 0, "to play");
}

void Animator::CrossFade(const std::string& state, float duration) {
    SwitchTo(state, duration, "to cross-fade to");
}

void Animator::SwitchTo(const std::string& state, float duration, const char* purpose) {
    const int index = controller.FindState(state);
    if (index < 0) {
        Log::Warning(
            fmt::format("Animator on '{}': no state '{}' {}", GetObject().Name(), state, purpose));
        return;
    }
    // The hook lists must exist before BeginTransition calls into them.
    EnsureReady();
    // Only the index is kept here, so the last request before the first frame wins and its fade
    // duration is dropped: there is no earlier state to fade from.
    if (!_started) {
        _pendingState = index;
        return;
    }
    // With no transition passed, triggers that happen to be set stay set.
    BeginTransition(index, duration, nullptr);
}

const AnimationClip* Animator::ClipOf(int state) const {
    if (state < 0 || static_cast<size_t>(state) >= controller.states.size()) return nullptr;
    const std::string& clip = controller.states[static_cast<size_t>(state)].clip;
    return clip.empty() ? nullptr : controller.FindClip(clip);
}

float Animator::LengthOf(int state) const {
    const AnimationClip* clip = ClipOf(state);
    return clip && clip->length > 0 ? clip->length : kEmptyStateLength;
}

AnimatorStateInfo Animator::InfoFor(int state, float time) const {
    AnimatorStateInfo info;
    if (state < 0 || static_cast<size_t>(state) >= controller.states.size()) return info;
    info.name = controller.states[static_cast<size_t>(state)].name;
    info.time = time;
    info.length = LengthOf(state);
    // Not wrapped for looping: 3 seconds into a 2 second clip gives 1.5.
    info.normalizedTime = time / info.length;
    return info;
}

void Animator::CallHooks(int state, float time,
                         void (AnimatorStateHook::*call)(Animator&, const AnimatorStateInfo&)) {
    if (state < 0 || static_cast<size_t>(state) >= _hooks.size()) return;
    // Taken once before the loop, so each hook in the list is told about the same state and time
    // even if an earlier one switches states.
    const AnimatorStateInfo info = InfoFor(state, time);
    // Index loop: a hook may switch states, which never changes the hook lists themselves.
    auto& hooks = _hooks[static_cast<size_t>(state)];
    for (size_t i = 0; i < hooks.size(); ++i) ((*hooks[i]).*call)(*this, info);
}

// Lifecycle ---------------------------------------------------------------------------------

void Animator::Awake() {
    EnsureReady();
}

void Animator::EnsureReady() {
    if (_ready) return;
    _ready = true;
    _parameters.clear();
    // Floats start from their default number and bools from their default flag. A trigger's flag
    // starts false.
    for (const auto& p : controller.parameters)
        _parameters.push_back({p.name, p.type, p.defaultFloat,
                               p.type == AnimatorParameterType::Bool && p.defaultBool});
    // Sized to the states even where a state has no hooks, so a state index works here too. A hook
    // the registry cannot create is left out.
    _hooks.clear();
    _hooks.resize(controller.states.size());
    for (size_t s = 0; s < controller.states.size(); ++s)
        for (const auto& desc : controller.states[s].hooks)
            if (auto hook = AnimatorHookRegistry::Instance().Create(desc))
                _hooks[s].push_back(std::move(hook));
    _pose.Bind(GetTransform(), controller.clips,
               fmt::format("Animator on '{}'", GetObject().Name()));
}

// Parameters return to the controller's defaults and the next Advance goes through Start again. A
// running cross-fade is dropped without OnStateExit.
void Animator::Rebind() {
    _ready = false;
    _started = false;
    _state = -1;
    _fading = false;
    _warned.clear();
    EnsureReady();
}

void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Add(*this);
}

void Animator::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Remove(*this);
}

// _started is set before EnterState so that a hook calling Play from OnStateEnter begins a real
// transition instead of being stored as pending. Without states _state stays -1 and Advance stops
// early.
void Animator::Start() {
    _started = true;
    if (controller.states.empty()) return;
    int first = _pendingState >= 0 ? _pendingState : controller.FindState(controller.defaultState);
    if (first < 0) first = 0;
    EnterState(first);
}

// The frame ---------------------------------------------------------------------------------

void Animator::Advance(float dt) {
    EnsureReady();
    if (!_started) Start();
    if (_state < 0) return;
    const float step = dt * speed;
    _stateTime += step * controller.states[static_cast<size_t>(_state)].speed;
    if (const AnimationClip* clip = ClipOf(_state)) {
        // _eventTime moves on before the events fire. An event may call Play, and EnterState then
        // resets it to -1 for the new clip; storing the time afterwards would overwrite that.
        const float from = _eventTime;
        _eventTime = _stateTime;
        ClipPose::FireEvents(*clip, from, _stateTime, GetObject());
    }
    if (_fading) {
        _fromTime += step * controller.states[static_cast<size_t>(_fromState)].speed;
        // The fade follows the animator's speed but not the state's. With dt 0.02, speed 2 and
        // state speed 0.5, the state moves 0.02 seconds and the fade 0.04.
        _fadeElapsed += step;
        // Ending the fade before ChooseTransition lets the playing state's own transitions be
        // considered in the same frame.
        if (_fadeElapsed >= _fadeDuration) EndFade();
    }
    if (const AnimatorTransitionDesc* t = ChooseTransition())
        BeginTransition(controller.FindState(t->to), t->duration, t);
    // Written after the transition, so a state entered in this frame already contributes to the
    // pose.
    WritePose();
    CallHooks(_state, _stateTime, &AnimatorStateHook::OnStateUpdate);
    RunIkPass();
}

// All conditions must hold. An empty list holds at once, which leaves the decision to the exit
// time, and an unknown parameter makes the transition fail.
bool Animator::ConditionsHold(const AnimatorTransitionDesc& t) const {
    for (const auto& c : t.conditions) {
        const Parameter* p = nullptr;
        for (const auto& candidate : _parameters)
            if (candidate.name == c.parameter) p = &candidate;
        if (!p) return false;
        switch (c.mode) {
            case ConditionMode::If:
                if (!p->flag) return false;
                break;
            case ConditionMode::IfNot:
                if (p->flag) return false;
                break;
            case ConditionMode::Greater:
                // Strict comparison: a value equal to the threshold does not pass. The negated
                // form also turns away NaN.
                if (!(p->number > c.threshold)) return false;
                break;
            case ConditionMode::Less:
                if (!(p->number < c.threshold)) return false;
                break;
        }
    }
    return true;
}

// Exit time counts clip lengths: with a 2 second clip, 0.75 is reached at 1.5 seconds. State time
// is not wrapped, so it stays reached afterwards and values above 1 wait for later loops.
bool Animator::ExitTimeReached(const AnimatorTransitionDesc& t) const {
    return !t.hasExitTime || _stateTime / LengthOf(_state) >= t.exitTime;
}

const AnimatorTransitionDesc* Animator::ChooseTransition() const {
    const std::string& current = controller.states[static_cast<size_t>(_state)].name;
    for (const auto& t : controller.transitions) {
        if (t.from != "Any") continue;
        // Without this, an "Any" transition whose bool stays true would restart its target every
        // frame. The flag is not consulted for a state's own transition back to itself.
        if (t.to == current && !t.canTransitionToSelf) continue;
        if (ExitTimeReached(t) && ConditionsHold(t)) return &t;
    }
    if (_fading) return nullptr;
    for (const auto& t : controller.transitions)
        if (t.from == current && ExitTimeReached(t) && ConditionsHold(t)) return &t;
    return nullptr;
}

void Animator::BeginTransition(int to, float duration, const AnimatorTransitionDesc* via) {
    if (to < 0) return;
    // Triggers are consumed before any hook runs, so one that OnStateEnter sets again survives for
    // the next transition.
    if (via)
        for (const auto& c : via->conditions)
            for (auto& p : _parameters)
                if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger)
                    p.flag = false;
    if (_fading) EndFade();  // a cross-fade cut short ends its old state now
    // Must follow EndFade, which still needs the previous _fromState and _fromTime to report the
    // exit.
    _fromState = _state;
    _fromTime = _stateTime;
    _fadeElapsed = 0;
    _fadeDuration = duration;
    _fading = true;
    EnterState(to);
    // With no duration both hooks run within this call, OnStateEnter of the new state before
    // OnStateExit of the old one.
    if (duration <= 0) EndFade();
}

void Animator::EndFade() {
    if (!_fading) return;
    // Cleared before the hooks run: an OnStateExit that calls Play reaches BeginTransition, which
    // would otherwise end the same fade again.
    _fading = false;
    const int from = _fromState;
    _fromState = -1;
    CallHooks(from, _fromTime, &AnimatorStateHook::OnStateExit);
}

void Animator::EnterState(int state) {
    _state = state;
    _stateTime = 0;
    // -1 lies before the clip's beginning, so the first range checked for events spans time 0.
    _eventTime = -1;
    CallHooks(state, 0, &AnimatorStateHook::OnStateEnter);
}

void Animator::WritePose() {
    if (_pose.Empty()) return;
    const AnimationClip* clip = ClipOf(_state);
    const float time = clip ? clip->LocalTime(_stateTime) : 0;
    // The duration test also guards the division below. A fade 0.1 seconds into 0.4 passes a blend
    // weight of 0.25.
    if (!_fading || _fadeDuration <= 0) {
        _pose.Apply(clip, time);
        return;
    }
    const AnimationClip* from = ClipOf(_fromState);
    _pose.Apply(clip, time, from, from ? from->LocalTime(_fromTime) : 0,
                _fadeElapsed / _fadeDuration);
}

// Inverse kinematics ------------------------------------------------------------------------

void Animator::SetIKPosition(IkGoal goal, const glm::vec3& position) {
    Goal(goal).position = position;
}
void Animator::SetIKRotation(IkGoal goal, const glm::quat& rotation) {
    Goal(goal).rotation = rotation;
}
void Animator::SetIKPositionWeight(IkGoal goal, float weight) {
    Goal(goal).positionWeight = glm::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(IkGoal goal, float weight) {
    Goal(goal).rotationWeight = glm::clamp(weight, 0.0f, 1.0f);
}

void Animator::RunIkPass() {
    const bool leftBound = leftUpperArm && leftLowerArm && leftHand;
    const bool rightBound = rightUpperArm && rightLowerArm && rightHand;
    // Receivers run first, then listeners, so a listener can override a receiver's goal. Both run
    // before solving, so their goals apply in this frame. Disabled behaviours are skipped.
    for (auto* receiver : GetObject().GetComponents<AnimatorIkReceiver>()) {
        auto* behaviour = dynamic_cast<Behaviour*>(receiver);
        if (behaviour && !behaviour->IsActiveAndEnabled()) continue;
        receiver->OnAnimatorIK(*this);
    }
    _onIk.Raise(*this);
    // Position comes first because bending the arm carries the hand along and would disturb a
    // rotation set earlier. The rotation weight blends from the posed rotation to the goal, and
    // normalizing keeps the quaternion at unit length.
    auto solve = [](const GoalState& g, Transform& upper, Transform& lower, Transform& hand) {
        if (g.positionWeight > 0) SolveTwoBoneIk(upper, lower, hand, g.position, g.positionWeight);
        if (g.rotationWeight > 0)
            hand.SetRotation(
                glm::normalize(glm::slerp(hand.Rotation(), g.rotation, g.rotationWeight)));
    };
    if (leftBound) solve(Goal(IkGoal::LeftHand), *leftUpperArm, *leftLowerArm, *leftHand);
    if (rightBound) solve(Goal(IkGoal::RightHand), *rightUpperArm, *rightLowerArm, *rightHand);
}

}  // namespace engine

using engine::Animator;

// Each string is the name a member is registered under, independent of the C++ name, so renaming
// the member does not change it.
BL_REGISTER_COMPONENT(Animator, t) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Field("unscaledTime", &Animator::unscaledTime);
    t.Field("leftUpperArm", &Animator::leftUpperArm);
    t.Field("leftLowerArm", &Animator::leftLowerArm);
    t.Field("leftHand", &Animator::leftHand);
    t.Field("rightUpperArm", &Animator::rightUpperArm);
    t.Field("rightLowerArm", &Animator::rightLowerArm);
    t.Field("rightHand", &Animator::rightHand);
    // Play is registered as an operation and CrossFade is not, so switches made through these
    // operations have no fade.
    t.Operation("SetTrigger", &Animator::SetTrigger);
    t.Operation("ResetTrigger", &Animator::ResetTrigger);
    t.Operation("SetBool", &Animator::SetBool);
    t.Operation("SetFloat", &Animator::SetFloat);
    t.Operation("Play", &Animator::Play);
}
