#include "engine/camera/CameraSystem.h"

#include "engine/camera/FreeLookRig.h"
#include "engine/core/World.h"
#include "engine/render/detail/LiveList.h"

namespace engine {

void CameraSystem::OnAfterLateUpdate() {
    const float dt = _world.GetTime().DeltaTimeValue();
    for (FreeLookRig* rig : detail::LiveList<FreeLookRig>::In(_world)) rig->UpdateRig(dt);
}

}  // namespace engine
