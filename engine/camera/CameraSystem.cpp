/*
 * Drives the two camera passes of a frame for one world: shake offsets come off at frame begin,
 * and after late update rigs move on scaled time before shakes add new offsets on unscaled time.
 */
#include "engine/camera/CameraSystem.h"

#include "engine/camera/CameraShake.h"
#include "engine/camera/FreeLookRig.h"
#include "engine/core/World.h"
#include "engine/render/detail/LiveList.h"

namespace engine {

void CameraSystem::OnFrameBegin() {
    for (CameraShake* shake : detail::LiveList<CameraShake>::In(_world)) shake->RemoveOffset();
}

void CameraSystem::OnAfterLateUpdate() {
    const Time& time = _world.GetTime();
    const float dt = time.DeltaTimeValue();
    for (FreeLookRig* rig : detail::LiveList<FreeLookRig>::In(_world)) rig->UpdateRig(dt);
    // Shakes come after the rigs because ApplyOffset saves the pose it finds as the steady one.
    for (CameraShake* shake : detail::LiveList<CameraShake>::In(_world))
        shake->ApplyOffset(time.UnscaledDeltaTimeValue(), time.UnscaledTime());
}

}  // namespace engine
