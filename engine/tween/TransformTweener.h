#pragma once
// TransformTweener: a tween of its own transform set up in a scene file, for props and
// interface pieces that bob, spin, pulse or slide without code of their own.
//
//   {"type": "TransformTweener", "kind": "MoveBy", "value": [0, 0.5, 0], "duration": 1.2,
//    "ease": "InOutSine", "loops": -1, "loopType": "Yoyo"}
//
// With `playOnEnable` it starts each time it becomes enabled and active; disabling it kills
// its tween where it is. Play() restarts it from the transform's current pose.

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class TweenKind {
    MoveTo,    // local position to `value`
    MoveBy,    // local position by `value`
    RotateTo,  // local rotation to Euler `value` degrees, the shortest way
    RotateBy,  // by Euler `value` degrees about the local axes, the whole way
    ScaleTo,   // local scale to `value`
};

template <>
struct EnumNames<TweenKind> {
    static constexpr const char* names[] = {"MoveTo", "MoveBy", "RotateTo", "RotateBy", "ScaleTo"};
};

class TransformTweener : public Behaviour {
public:
    TweenKind kind = TweenKind::MoveBy;
    glm::vec3 value{0.0f};
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::InOutSine;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    bool playOnEnable = true;
    bool unscaledTime = false;

    void Play();
    void Kill();
    bool IsPlaying() const { return _tween.IsActive(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Tween _tween;
};

}  // namespace engine
