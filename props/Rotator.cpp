/*
 * Runs an endless tween sequence on the object's transform from Start onwards. The sequence is not
 * stored; the transform it is bound to serves as the handle by which StopRotation ends it.
 */
#include "props/Rotator.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

BL_REGISTER_COMPONENT(Rotator, t) {
    t.Base<engine::Behaviour>();
    t.Field("duration", &Rotator::duration);
    t.Operation("StartRotation", &Rotator::StartRotation);
    t.Operation("StopRotation", &Rotator::StopRotation);
    t.Operation("Restart", &Rotator::Restart);
}

namespace {

constexpr float kQuarterTurns[] = {90.0f, 180.0f, 270.0f, 360.0f};
constexpr glm::vec3 kRestartAngles{0.0f, 1.0f, 0.0f};  // degrees

}  // namespace

void Rotator::Start() {
    StartRotation();
}

void Rotator::StartRotation() {
    engine::Transform& transform = GetTransform();
    engine::Sequence sequence = engine::Tweens::CreateSequence();
    // Each step is a quarter of the time: a `duration` of 5 gives 1.25 seconds per turn.
    for (float yaw : kQuarterTurns)
        sequence.Append(engine::Tweens::RotateEuler(transform, {0.0f, yaw, 0.0f}, duration * 0.25f)
                            .SetEase(engine::Ease::Flash));
    // Without this target, the Kill by transform in StopRotation would not find the sequence.
    sequence.SetTarget(transform);
    sequence.SetLoops(-1, engine::LoopType::Restart);
}

void Rotator::StopRotation() {
    engine::Tweens::Kill(GetTransform());
}

void Rotator::Restart() {
    // The angles are set first because the new sequence turns from the current rotation.
    GetTransform().SetEulerAngles(kRestartAngles);
    StartRotation();
}
