#pragma once
// Animator: plays an AnimatorController on its object. Float, bool and trigger parameters by
// name drive transitions between states; each state plays a procedural clip (cross-faded over a
// transition's duration) and may carry state hooks; an inverse-kinematics pass lets behaviours
// pin the hands to goals.
//
// Each frame, in the AnimationSystem's pass after Update (before LateUpdate), an enabled and
// active animator:
//   1. enters its default state on its first frame (state hooks' OnStateEnter);
//   2. advances the playing state (and a cross-fade) by the frame time × `speed` × the
//      state's speed, calling the clip's events passed on the way;
//   3. takes at most one transition: the first "Any" transition whose conditions hold (even
//      during a cross-fade, which it cuts short), else, once no cross-fade runs, the first of
//      the playing state's. The triggers it tested are consumed. OnStateEnter of the new state
//      runs now, OnStateExit of the old one when the cross-fade ends;
//   4. writes the pose (channels the playing clip leaves alone go back to their rest pose);
//   5. calls OnStateUpdate of the playing state's hooks;
//   6. runs the IK pass (AnimatorIkReceiver behaviours on this object, then OnAnimatorIK
//      listeners) and moves each hand that has a weight and bound bones to its goal.
// A disabled animator (SetEnabled(false)) holds its pose and state; parameters can still be set.
// Setting or reading a parameter the controller does not have is logged once per name.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateHook.h"
#include "engine/anim/ClipPose.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;

enum class IkGoal { LeftHand, RightHand };

class Animator : public Component {
public:
    // Designer fields.
    AnimatorController controller;
    float speed = 1;
    bool unscaledTime = false;  // advance by unscaled time (plays on while the time scale is 0)
    // The bones the IK pass moves: upper arm, forearm and hand of each side.
    Ref<Transform> leftUpperArm, leftLowerArm, leftHand;
    Ref<Transform> rightUpperArm, rightLowerArm, rightHand;

    Animator();
    ~Animator() override;

    // Parameters.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Set until a transition that tests it is taken (or ResetTrigger).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // States.
    const std::string& CurrentStateName() const;
    bool IsInState(const std::string& name) const { return CurrentStateName() == name; }
    bool IsInTransition() const { return _fading; }
    AnimatorStateInfo CurrentStateInfo() const;
    // Switches to a state at once (before the first frame: starts there instead of the default).
    void Play(const std::string& state);
    // Switches to a state with a cross-fade of `duration` seconds.
    void CrossFade(const std::string& state, float duration);

    // IK goals, in world space; weights 0..1 (0 at the start).
    void SetIKPosition(IkGoal goal, const glm::vec3& position);
    void SetIKRotation(IkGoal goal, const glm::quat& rotation);
    void SetIKPositionWeight(IkGoal goal, float weight);
    void SetIKRotationWeight(IkGoal goal, float weight);
    glm::vec3 GetIKPosition(IkGoal goal) const { return Goal(goal).position; }
    glm::quat GetIKRotation(IkGoal goal) const { return Goal(goal).rotation; }
    float GetIKPositionWeight(IkGoal goal) const { return Goal(goal).positionWeight; }
    float GetIKRotationWeight(IkGoal goal) const { return Goal(goal).rotationWeight; }
    // The IK pass, for listeners on other objects. Listeners may set goals and parameters.
    Event<Animator&>& OnAnimatorIK() { return _onIk; }

    // One frame of `dt` seconds (before `speed`); called by the AnimationSystem.
    void Advance(float dt);
    // Binds the clips again after `controller` was changed in code.
    void Rebind();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        float number = 0;
        bool flag = false;
    };
    struct GoalState {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };

    Parameter* Find(const std::string& name, AnimatorParameterType type);
    const Parameter* Find(const std::string& name, AnimatorParameterType type) const;
    void WarnOnce(const std::string& name, const char* problem) const;
    const GoalState& Goal(IkGoal goal) const { return _goals[static_cast<int>(goal)]; }
    GoalState& Goal(IkGoal goal) { return _goals[static_cast<int>(goal)]; }

    void EnsureReady();
    void Start();
    bool ConditionsHold(const AnimatorTransitionDesc& t) const;
    bool ExitTimeReached(const AnimatorTransitionDesc& t) const;
    const AnimatorTransitionDesc* ChooseTransition() const;
    // Play and CrossFade: `purpose` ends the warning for an unknown state.
    void SwitchTo(const std::string& state, float duration, const char* purpose);
    void BeginTransition(int to, float duration, const AnimatorTransitionDesc* via);
    void EndFade();
    void EnterState(int state);
    AnimatorStateInfo InfoFor(int state, float time) const;
    const AnimationClip* ClipOf(int state) const;
    float LengthOf(int state) const;
    void CallHooks(int state, float time,
                   void (AnimatorStateHook::*call)(Animator&, const AnimatorStateInfo&));
    void WritePose();
    void RunIkPass();

    std::vector<Parameter> _parameters;
    std::vector<std::vector<std::unique_ptr<AnimatorStateHook>>> _hooks;  // per state
    ClipPose _pose;
    bool _ready = false;
    bool _started = false;
    int _pendingState = -1;
    int _state = -1;
    float _stateTime = 0;
    float _eventTime = -1;  // where the clip's events were last checked up to
    bool _fading = false;
    int _fromState = -1;
    float _fromTime = 0;
    float _fadeElapsed = 0;
    float _fadeDuration = 0;
    GoalState _goals[2];
    Event<Animator&> _onIk;
    mutable std::set<std::string> _warned;
};

}  // namespace engine
