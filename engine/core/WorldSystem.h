#pragma once
// WorldSystem: how an engine module (physics, drawing, input, animation, ...) takes part in
// the frame loop. Systems are owned by the World and called in the order they were added,
// at these points of each frame (see World.h for the whole order):

#include <string>

namespace engine {

class Scene;
class SceneObject;
struct InputEvent;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual const char* SystemName() const = 0;

    // Start of the frame, before replay/recorded input is applied (poll devices here).
    virtual void OnFrameBegin() {}
    // One input event of a replay (or of a test), at the start of its frame.
    virtual void OnInputEvent(const InputEvent& event) {}
    // After the frame's input, before any physics step.
    virtual void OnInputDone() {}
    // Each physics step: after every FixedUpdate; simulate `dt` seconds.
    virtual void OnFixedStep(float dt) {}
    // After the step's simulation: hand the step's contacts to behaviours.
    virtual void OnAfterFixedStep() {}
    // After Update and the routines, before LateUpdate (animation, tweens).
    virtual void OnAfterUpdate() {}
    // After LateUpdate (camera rigs, interface layout).
    virtual void OnAfterLateUpdate() {}
    // A scene finished loading, or is about to be unloaded.
    virtual void OnSceneLoaded(Scene& scene) {}
    virtual void OnSceneUnloading(Scene& scene) {}
    // Drawing, after the destroy queue.
    virtual void OnDraw() {}
    // End of the frame, after the preferences flush.
    virtual void OnFrameEnd() {}
};

}  // namespace engine
