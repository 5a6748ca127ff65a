#pragma once
// Tweens: starting tweens on the current world's TweenSystem, and killing them by target.
//
// Durations are seconds of scaled game time (SetUnscaledTime for real time). Each tween reads
// its start value when it begins, in the TweenSystem's pass after Update. Transform tweens
// target their Transform: killing by that transform finds them, and they end silently once it
// is destroyed. Value tweens write through a setter; give them a target when the setter
// reaches into an object, so they end with it. A setter may only touch its target (and
// what the target owns), since it is only called while the target lives.
//
// Calling these without a TweenSystem in the current world is a programming error.

#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;

// Which axes a look-at may turn about.
enum class LookAxis {
    Free,      // face the point fully
    Vertical,  // turn about the world's vertical axis only: the heading changes, never the tilt
};

class Tweens {
public:
    // World position.
    static Tween Move(Transform& transform, const glm::vec3& to, float duration);
    static Tween MoveLocal(Transform& transform, const glm::vec3& to, float duration);
    // World position, by an offset from where it is when the tween begins.
    static Tween MoveBy(Transform& transform, const glm::vec3& offset, float duration);
    // World rotation, the shortest way.
    static Tween Rotate(Transform& transform, const glm::quat& to, float duration);
    // World rotation to Euler angles in degrees (Z-X-Y, as Transform), the shortest way.
    static Tween RotateEuler(Transform& transform, const glm::vec3& degrees, float duration);
    static Tween RotateLocal(Transform& transform, const glm::quat& to, float duration);
    // Turns by Euler degrees about the local axes, the whole way (720 about y spins twice).
    static Tween RotateBy(Transform& transform, const glm::vec3& degrees, float duration);
    // Local scale.
    static Tween Scale(Transform& transform, const glm::vec3& to, float duration);
    static Tween Scale(Transform& transform, float to, float duration);
    // Turns to face a world point (fixed when the tween begins), the shortest way. With
    // LookAxis::Vertical only the heading changes; a point straight above or below leaves
    // the rotation as it is.
    static Tween LookAt(Transform& transform, const glm::vec3& point, float duration,
                        LookAxis axis = LookAxis::Free);

    // A value from `from` to `to` through `setter`. `target` may be null.
    static Tween FloatValue(float from, float to, float duration, std::function<void(float)> setter,
                            const Object* target = nullptr);
    static Tween ColorValue(const Color& from, const Color& to, float duration,
                            std::function<void(const Color&)> setter,
                            const Object* target = nullptr);
    // A value from what `getter` reads when the tween begins to `to`.
    static Tween FloatTo(std::function<float()> getter, std::function<void(float)> setter, float to,
                         float duration, const Object* target = nullptr);
    static Tween ColorTo(std::function<Color()> getter, std::function<void(const Color&)> setter,
                         const Color& to, float duration, const Object* target = nullptr);
    static Tween Vector2To(std::function<glm::vec2()> getter,
                           std::function<void(const glm::vec2&)> setter, const glm::vec2& to,
                           float duration, const Object* target = nullptr);
    static Tween Vector3To(std::function<glm::vec3()> getter,
                           std::function<void(const glm::vec3&)> setter, const glm::vec3& to,
                           float duration, const Object* target = nullptr);

    static Sequence CreateSequence();

    // Kills every tween and sequence that writes to `target`, leaving its values where they are
    // (or, with `complete`, at their ends). Returns how many were killed.
    static int Kill(const Object& target, bool complete = false);
    static int KillAll(bool complete = false);
    // Whether any running tween writes to `target`.
    static bool IsTweening(const Object& target);
    // Running tweens and sequences (not counting the parts of sequences).
    static int ActiveCount();
};

}  // namespace engine
