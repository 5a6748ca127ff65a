#pragma once
// MiniSceneHelper: a small camera sequence inside a level. It holds designer-placed waypoints
// and glides the main camera onto one of them, then calls back. Its object is hidden until
// the sequence starts; scene events call its operations.

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"

class MiniSceneHelper : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> CameraPositions;

    void StartScene();
    void StopScene();
    // Re-parents the main camera onto waypoint `position` (keeping its world pose) and moves it
    // to the waypoint's origin over `time` seconds of game time (at once when time <= 0), then
    // calls `callback`. An index outside CameraPositions does nothing and is logged.
    void SetCamera(int position, float time, std::function<void()> callback = {});
    // The same, for scene events and replays (no callback).
    void SetCameraTo(int position, float time) { SetCamera(position, time); }

protected:
    void Start() override;

private:
    engine::Routine SetCameraCor(engine::Transform& tr, float time, std::function<void()> callback);
};
