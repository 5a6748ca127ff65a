/*
 * Copies the world pose of the current level's rig object onto this object.
 */
#include "game/LevelCamera.h"

#include "engine/camera/FreeLookRig.h"
#include "engine/content/ComponentRegistry.h"
#include "game/LevelController.h"

BL_REGISTER_COMPONENT(LevelCamera, t) {
    t.Base<engine::Behaviour>();
}

void LevelCamera::LateUpdate() {
    // Both handles are read afresh each frame, because the level can be unloaded between frames.
    const LevelController* level = LevelController::inst.Get();
    const engine::FreeLookRig* rig = level ? level->cam.Get() : nullptr;
    if (!rig) return;
    const engine::Transform& mount = rig->GetObject().GetTransform();
    GetObject().GetTransform().SetPositionAndRotation(mount.Position(), mount.Rotation());
}
