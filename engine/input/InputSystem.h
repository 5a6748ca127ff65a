#pragma once
// InputSystem: turns input events into the per-frame state that Input's static queries read.
//
// Each frame (OnFrameBegin) it clears the "this frame" flags; in a live run (a window) it then
// runs the frame's one SDL event pump: window events go to the window (close, resize,
// minimise; F11 or Alt+Enter toggles fullscreen), mouse, touch and key events become
// InputEvents, and gamepads are opened and closed as they come and go. Replayed events
// (OnInputEvent) follow, in file order. Live and replayed events change the state through the
// same Apply, and a recording (StartRecording) writes every event applied, in the replay
// format, with its frame, so replaying the recording reproduces the run's input exactly.
// Consecutive live moves of one pointer within a frame are merged into the last. Gamepad
// sticks and buttons are live state only: the replay format has no lines for them.
//
// Pointer events carry a finger: 0 is the primary pointer (the left mouse button, or the first
// touch while no other finger was down), others take the lowest free number, 1 to 9.

#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/InputEvent.h"
#include "engine/core/ReplayFile.h"
#include "engine/core/WorldSystem.h"
#include "engine/input/Input.h"

namespace engine {

class World;

class InputSystem : public WorldSystem {
public:
    static constexpr int kMaxFingers = 10;

    explicit InputSystem(World& world);
    ~InputSystem() override;
    const char* SystemName() const override { return "input"; }

    // Live: read SDL's events each frame (a windowed run). Not live: only replayed events.
    void SetLive(bool live);
    bool IsLive() const { return _liveState != nullptr; }
    // Writes every event applied from now on to `path`; false when it cannot be created.
    bool StartRecording(const std::string& path);
    void StopRecording();

    void OnFrameBegin() override;
    void OnInputEvent(const InputEvent& event) override;

    // Changes the state by one event (and records it).
    void Apply(const InputEvent& event);

    // The state, as Input's static queries give it.
    const Touch& Finger(int finger) const { return _fingers[static_cast<size_t>(finger)]; }
    const std::vector<Touch>& Touches() const;
    bool KeyDown(const std::string& key) const { return _keysDown.count(key) > 0; }
    bool KeyHeld(const std::string& key) const { return _keysHeld.count(key) > 0; }
    bool KeyUp(const std::string& key) const { return _keysUp.count(key) > 0; }
    glm::vec2 GamepadLeftStick() const;
    bool GamepadButtonHeld(const std::string& button) const;
    bool GamepadConnected() const;

private:
    struct Live;
    void BeginFrame();

    World& _world;
    std::unique_ptr<Live> _liveState;  // set exactly while live
    ReplayRecorder _recorder;
    std::array<Touch, kMaxFingers> _fingers{};
    mutable std::vector<Touch> _touches;
    mutable bool _touchesDirty = true;
    std::unordered_set<std::string> _keysHeld, _keysDown, _keysUp;
};

}  // namespace engine
