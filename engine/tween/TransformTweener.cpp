/*
 * Builds one tween from the component's fields and keeps its handle in _tween. Enabling calls Play
 * when playOnEnable is set, disabling calls Kill, and both can also be called as registered
 * operations. Play picks the tween by kind, then applies the timing fields to the handle it got.
 */
#include "engine/tween/TransformTweener.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace engine {

void TransformTweener::OnEnable() {
    if (playOnEnable) Play();
}

void TransformTweener::OnDisable() {
    Kill();
}

void TransformTweener::Play() {
    // A repeated Play would otherwise leave two tweens writing to the same transform.
    Kill();
    // The Tweens functions require a system, so without one Play stops here.
    if (!TweenSystem::Current()) return;
    Transform& t = GetTransform();
    switch (kind) {
        case TweenKind::MoveTo:
            _tween = Tweens::MoveLocal(t, value, duration);
            break;
        case TweenKind::MoveBy: {
            // The end is fixed now: local position (1, 0, 0) with value (0, 0.5, 0) aims at (1,
            // 0.5, 0). Tweens::MoveBy would not do the same, as it moves the world position.
            Transform* self = &t;
            const glm::vec3 offset = value;
            _tween = Tweens::Vector3To([self] { return self->LocalPosition(); },
                                       [self](const glm::vec3& p) { self->SetLocalPosition(p); },
                                       t.LocalPosition() + offset, duration, self);
            break;
        }
        case TweenKind::RotateTo:
            _tween = Tweens::RotateLocal(t, Transform::EulerToQuat(value), duration);
            break;
        case TweenKind::RotateBy:
            _tween = Tweens::RotateBy(t, value, duration);
            break;
        case TweenKind::ScaleTo:
            _tween = Tweens::Scale(t, value, duration);
            break;
    }
    // The values are copied into the tween, so a field changed later takes effect at the next
    // Play.
    _tween.SetEase(ease).SetDelay(delay).SetLoops(loops, loopType).SetUnscaledTime(unscaledTime);
}

void TransformTweener::Kill() {
    _tween.Kill();
}

}  // namespace engine

using engine::TransformTweener;

BL_REGISTER_COMPONENT(TransformTweener, t) {
    t.Base<engine::Behaviour>();
    t.Field("kind", &TransformTweener::kind);
    t.Field("value", &TransformTweener::value);
    t.Field("duration", &TransformTweener::duration);
    t.Field("delay", &TransformTweener::delay);
    t.Field("ease", &TransformTweener::ease);
    t.Field("loops", &TransformTweener::loops);
    t.Field("loopType", &TransformTweener::loopType);
    t.Field("playOnEnable", &TransformTweener::playOnEnable);
    t.Field("unscaledTime", &TransformTweener::unscaledTime);
    t.Operation("Play", &TransformTweener::Play);
    t.Operation("Kill", &TransformTweener::Kill);
}
