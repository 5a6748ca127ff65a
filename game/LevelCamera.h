#pragma once
// LevelCamera: the boot scene's camera sees each level through that level's camera rig. A level
// carries its own FreeLookRig (LevelController::cam), which places the rig's object after
// LateUpdate; each frame this camera takes that object's world pose, so the one camera of the
// run (with the win screen's effects mounted on it) follows whichever level is being played.
// The pose is the one the rig reached in the previous frame. Without a live level or rig the
// camera stays where it was.

#include "engine/core/Behaviour.h"

class LevelCamera : public engine::Behaviour {
protected:
    void LateUpdate() override;
};
