#pragma once
// The run's platform: the window of a windowed run (or the offscreen surface of a headless run
// that takes a screenshot), live input and its recording, frame pacing and screenshots, hooked
// into the main loop through the RunContext.
//
// Settings that have no flag yet come from the environment:
//   BLADELINE_GLES=1        draw with OpenGL ES 3.0 instead of OpenGL 3.3 core
//   BLADELINE_VSYNC=0       no vertical sync (the frame cap still holds)
//   BLADELINE_FULLSCREEN=1  start in desktop fullscreen
//   BLADELINE_FPS_CAP=N     frame cap when the game sets no target frame rate (default 60)
// The flags --gles, --no-vsync, --fullscreen and --fps-cap N do the same and win over these.

#include <string>

#include "app/Options.h"

namespace engine {
class World;
class RenderSystem;
class InputSystem;
}  // namespace engine

namespace bladeline {

struct RunContext;

class WindowPlatform {
public:
    // After InstallEngineSystems. False with `error` when the window or drawing cannot start.
    bool Start(engine::World& world, const Options& options, bool windowed, RunContext& context,
               std::string& error);
    // "" unless something the run asked for failed (a screenshot not written, a recording lost).
    const std::string& Error() const { return _error; }

private:
    double WaitForNextFrame();
    void AfterFrame(long frame);
    void BeforeShutdown();
    bool WriteScreenshot();

    engine::World* _world = nullptr;
    engine::RenderSystem* _render = nullptr;
    engine::InputSystem* _input = nullptr;
    RunContext* _context = nullptr;
    Options _options;
    bool _windowed = false;
    bool _screenshotWritten = false;
    long _captureAt = -1;  // the frame to capture; -1: every frame, the last one is written
    int _fpsCap = 60;
    double _lastFrameTime = -1;
    std::string _error;
};

}  // namespace bladeline
