/*
 * Builds a tween as a core with a setter, a start and an end, and hands it to the current world's
 * TweenSystem. To supplies a getter for the start, FromTo supplies the start itself, and MoveBy
 * and LookAt derive the end from the start. The transform functions mostly just choose a getter
 * and setter for these helpers. Their lambdas keep raw Transform pointers, so the transform is
 * also set as the target, which ends the tween once it is destroyed.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Contract.h"

#include <cmath>
#include <memory>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/detail/SequenceCore.h"
#include "engine/tween/detail/TweenCore.h"

namespace engine {

namespace {

// Compared with squared lengths, so it stands for a length of 1e-6.
constexpr float kTinyLengthSquared = 1e-12f;

TweenSystem& System() {
    TweenSystem* system = TweenSystem::Current();
    BL_REQUIRE(system, "tweens need a TweenSystem in the current world");
    return *system;
}

// Gives b itself at t = 1 and does not clamp: a curve that overshoots carries on past the end, so
// 0 to 10 at t = 1.1 gives 11.
float MixFloat(const float& a, const float& b, float t) {
    return a * (1 - t) + b * t;
}
glm::vec2 MixVec2(const glm::vec2& a, const glm::vec2& b, float t) {
    return glm::mix(a, b, t);
}
glm::vec3 MixVec3(const glm::vec3& a, const glm::vec3& b, float t) {
    return glm::mix(a, b, t);
}
// slerp takes the shorter arc, so a target 270 degrees away is reached by turning 90 degrees the
// other way.
glm::quat MixQuat(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}
Color MixColor(const Color& a, const Color& b, float t) {
    return {MixFloat(a.r, b.r, t), MixFloat(a.g, b.g, t), MixFloat(a.b, b.b, t),
            MixFloat(a.a, b.a, t)};
}

template <class T>
T (*MixerFor())
(const T&, const T&, float) {
    if constexpr (std::is_same_v<T, float>) return &MixFloat;
    if constexpr (std::is_same_v<T, glm::vec2>) return &MixVec2;
    if constexpr (std::is_same_v<T, glm::vec3>) return &MixVec3;
    if constexpr (std::is_same_v<T, glm::quat>) return &MixQuat;
    if constexpr (std::is_same_v<T, Color>) return &MixColor;
}

template <class T>
std::unique_ptr<detail::PropertyTween<T>> MakeCore(float duration, const Object* target) {
    auto core = std::make_unique<detail::PropertyTween<T>>();
    core->duration = duration > 0 ? duration : 0;
    core->mix = MixerFor<T>();
    // Without a target, Kill by object cannot find the tween and no object's destruction ends it,
    // so whatever its setter captures by pointer or reference must outlive it.
    if (target) {
        core->hasTarget = true;
        core->target = Ref<Object>::FromRaw(target->HandleIndex(), target->HandleGeneration());
    }
    return core;
}

template <class T>
Tween Start(std::unique_ptr<detail::PropertyTween<T>> core) {
    return Tween(System().Add(std::move(core)));
}

template <class T>
Tween FromTo(const T& from, const T& to, float duration, std::function<void(const T&)> setter,
             const Object* target) {
    auto core = MakeCore<T>(duration, target);
    core->start = from;
    // There is no getter here; this marks the start as already filled in.
    core->startGiven = true;
    core->end = to;
    core->setter = std::move(setter);
    return Start(std::move(core));
}

template <class T>
Tween To(std::function<T()> getter, std::function<void(const T&)> setter, const T& to,
         float duration, const Object* target) {
    auto core = MakeCore<T>(duration, target);
    core->getter = std::move(getter);
    core->end = to;
    core->setter = std::move(setter);
    return Start(std::move(core));
}

// Brings an angle into the range from -pi to pi. fmod keeps the sign of its input, hence the
// correction: -270 degrees is -90 after the shift, 270 after the correction and 90 in the end.
float WrapRadians(float a) {
    constexpr float twoPi = glm::two_pi<float>();
    a = std::fmod(a + glm::pi<float>(), twoPi);
    if (a < 0) a += twoPi;
    return a - glm::pi<float>();
}

// Heading (radians about +Y, 0 facing +Z, positive towards +X) of a rotation's forward axis.
float Heading(const glm::quat& rotation) {
    glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    forward.y = 0;
    // A forward axis pointing straight up or down has no heading, so the Euler angle about Y
    // stands in.
    if (glm::dot(forward, forward) < kTinyLengthSquared)
        return glm::radians(Transform::QuatToEuler(rotation).y);
    return std::atan2(forward.x, forward.z);
}

glm::quat FacingRotation(const glm::quat& start, const glm::vec3& direction, LookAxis axis) {
    glm::vec3 d = direction;
    if (axis == LookAxis::Vertical) {
        d.y = 0;
        if (glm::dot(d, d) < kTinyLengthSquared) return start;
        // Wrapping picks the shorter way: from heading 170 to -170 the difference of -340 degrees
        // becomes 20.
        const float turn = WrapRadians(std::atan2(d.x, d.z) - Heading(start));
        // Multiplied on the left, the turn is about the world's Y axis and keeps the tilt of the
        // start rotation.
        return glm::angleAxis(turn, glm::vec3(0, 1, 0)) * start;
    }
    if (glm::dot(d, d) < kTinyLengthSquared) return start;
    d = glm::normalize(d);
    // The look-at needs an up vector that is not parallel to d, so within about 0.8 degrees of
    // vertical Z takes over from Y.
    const glm::vec3 up = std::abs(d.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(d, up);
}

}  // namespace

Tween Tweens::Move(Transform& transform, const glm::vec3& to, float duration) {
    Transform* t = &transform;
    return To<glm::vec3>([t] { return t->Position(); },
                         [t](const glm::vec3& p) { t->SetPosition(p); }, to, duration, t);
}

Tween Tweens::MoveLocal(Transform& transform, const glm::vec3& to, float duration) {
    Transform* t = &transform;
    return To<glm::vec3>([t] { return t->LocalPosition(); },
                         [t](const glm::vec3& p) { t->SetLocalPosition(p); }, to, duration, t);
}

Tween Tweens::MoveBy(Transform& transform, const glm::vec3& offset, float duration) {
    Transform* t = &transform;
    auto core = MakeCore<glm::vec3>(duration, t);
    core->getter = [t] { return t->Position(); };
    core->setter = [t](const glm::vec3& p) { t->SetPosition(p); };
    // The end waits for the start, so in a sequence the offset counts from where earlier parts
    // left the transform: a start of (2, 0, 0) with offset (0, 1, 0) ends at (2, 1, 0).
    core->endFromStart = [offset](const glm::vec3& start) { return start + offset; };
    return Start(std::move(core));
}

Tween Tweens::Rotate(Transform& transform, const glm::quat& to, float duration) {
    Transform* t = &transform;
    return To<glm::quat>([t] { return t->Rotation(); },
                         [t](const glm::quat& q) { t->SetRotation(q); }, glm::normalize(to),
                         duration, t);
}

// Whole turns are lost in the quaternion: 360 degrees is no turn at all. RotateBy keeps them.
Tween Tweens::RotateEuler(Transform& transform, const glm::vec3& degrees, float duration) {
    return Rotate(transform, Transform::EulerToQuat(degrees), duration);
}

Tween Tweens::RotateLocal(Transform& transform, const glm::quat& to, float duration) {
    Transform* t = &transform;
    return To<glm::quat>([t] { return t->LocalRotation(); },
                         [t](const glm::quat& q) { t->SetLocalRotation(q); }, glm::normalize(to),
                         duration, t);
}

Tween Tweens::RotateBy(Transform& transform, const glm::vec3& degrees, float duration) {
    // Tweens the fraction of the turn, so a turn of several revolutions is not cut short.
    struct Turn {
        glm::quat start{1, 0, 0, 0};
    };
    auto turn = std::make_shared<Turn>();
    Transform* t = &transform;
    auto core = MakeCore<float>(duration, t);
    // Besides returning 0, the getter stores the start rotation that the setter reads, so it must
    // run first. The two are separate function objects, hence the shared Turn.
    core->getter = [t, turn] {
        turn->start = t->LocalRotation();
        return 0.0f;
    };
    core->end = 1;
    // With 720 degrees about Y, a quarter of the way sets a turn of 180. Multiplying on the right
    // applies the turn about the transform's local axes.
    core->setter = [t, turn, degrees](const float& fraction) {
        t->SetLocalRotation(
            glm::normalize(turn->start * Transform::EulerToQuat(degrees * fraction)));
    };
    return Start(std::move(core));
}

Tween Tweens::Scale(Transform& transform, const glm::vec3& to, float duration) {
    Transform* t = &transform;
    return To<glm::vec3>([t] { return t->LocalScale(); },
                         [t](const glm::vec3& s) { t->SetLocalScale(s); }, to, duration, t);
}

Tween Tweens::Scale(Transform& transform, float to, float duration) {
    return Scale(transform, glm::vec3(to), duration);
}

Tween Tweens::LookAt(Transform& transform, const glm::vec3& point, float duration, LookAxis axis) {
    Transform* t = &transform;
    auto core = MakeCore<glm::quat>(duration, t);
    core->getter = [t] { return t->Rotation(); };
    core->setter = [t](const glm::quat& q) { t->SetRotation(q); };
    // The direction uses the transform's position when the end is worked out; the point itself is
    // fixed at the call.
    core->endFromStart = [t, point, axis](const glm::quat& start) {
        return FacingRotation(start, point - t->Position(), axis);
    };
    return Start(std::move(core));
}

Tween Tweens::FloatValue(float from, float to, float duration, std::function<void(float)> setter,
                         const Object* target) {
    return FromTo<float>(
        from, to, duration, [s = std::move(setter)](const float& v) { s(v); }, target);
}

Tween Tweens::ColorValue(const Color& from, const Color& to, float duration,
                         std::function<void(const Color&)> setter, const Object* target) {
    return FromTo<Color>(from, to, duration, std::move(setter), target);
}

Tween Tweens::FloatTo(std::function<float()> getter, std::function<void(float)> setter, float to,
                      float duration, const Object* target) {
    return To<float>(
        std::move(getter), [s = std::move(setter)](const float& v) { s(v); }, to, duration, target);
}

Tween Tweens::ColorTo(std::function<Color()> getter, std::function<void(const Color&)> setter,
                      const Color& to, float duration, const Object* target) {
    return To<Color>(std::move(getter), std::move(setter), to, duration, target);
}

Tween Tweens::Vector2To(std::function<glm::vec2()> getter,
                        std::function<void(const glm::vec2&)> setter, const glm::vec2& to,
                        float duration, const Object* target) {
    return To<glm::vec2>(std::move(getter), std::move(setter), to, duration, target);
}

Tween Tweens::Vector3To(std::function<glm::vec3()> getter,
                        std::function<void(const glm::vec3&)> setter, const glm::vec3& to,
                        float duration, const Object* target) {
    return To<glm::vec3>(std::move(getter), std::move(setter), to, duration, target);
}

Sequence Tweens::CreateSequence() {
    auto core = std::make_unique<detail::SequenceCore>();
    core->ease = Ease::Linear;
    // Added while still empty, since Append and the rest find the sequence by its id.
    return Sequence(System().Add(std::move(core)));
}

// Works without a system, unlike the functions that create tweens: with none there is nothing to
// stop and the answer is 0.
int Tweens::Kill(const Object& target, bool complete) {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->Kill(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->KillAll(complete) : 0;
}

bool Tweens::IsTweening(const Object& target) {
    TweenSystem* system = TweenSystem::Current();
    return system && system->IsTweening(target);
}

int Tweens::ActiveCount() {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->ActiveCount() : 0;
}

}  // namespace engine
