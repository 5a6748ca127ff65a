#pragma once
// RenderSystem: steps particle effects and draws the world each frame.
//
// Without a window it is the null backend: nothing is drawn, but particle effects are
// simulated and overlay passes run (with `hasGl` false), so a headless run behaves as a
// windowed one. With a window (AttachWindow) it draws the main camera's view of the scene:
// shadow map, sky, opaque meshes, transparent meshes and sprites (farthest first), particles,
// debug lines, then the overlay passes, then it presents the frame. While the window is minimised
// nothing is drawn or presented.
//
// Captures: the frame whose index (Time::FrameIndex) was asked for, or every frame, is read
// back after the overlays; Captured() holds the latest. With DrawCapturesOnly (a headless run
// that only wants its screenshot) the other frames are not drawn: they run as with the null
// backend, which changes nothing in the game, only the time a run takes.

#include <memory>
#include <optional>

#include "engine/core/WorldSystem.h"
#include "engine/render/Image.h"

namespace engine {

class Window;
class World;
namespace detail {
class GlRenderer;
}

class RenderSystem : public WorldSystem {
public:
    // What the last drawn frame took. Repeated meshes are drawn instanced: one call for all the
    // items that share a mesh range, a texture and the shading switches (colours may differ).
    struct Stats {
        int drawCalls = 0;
        int stateChanges = 0;  // GL state changes sent
        int triangles = 0;     // every instance counted, the shadow map's included
        int meshes = 0;
        int particles = 0;
        int sprites = 0;
        int lines = 0;  // debug lines
    };

    explicit RenderSystem(World& world);
    ~RenderSystem() override;
    const char* SystemName() const override { return "render"; }

    // Takes the window and draws into it from now on; false with `error` when its GL setup
    // fails (the window is then dropped and the null backend stays).
    bool AttachWindow(std::unique_ptr<Window> window, std::string& error);
    Window* GetWindow() const { return _window.get(); }
    bool HasGl() const { return _gl != nullptr; }

    void CaptureFrame(long frameIndex) { _captureFrame = frameIndex; }
    void CaptureEveryFrame(bool on) { _captureEveryFrame = on; }
    void DrawCapturesOnly(bool on) { _drawCapturesOnly = on; }
    // The latest captured frame; nullptr before the first.
    const Image* Captured() const { return _captured ? &*_captured : nullptr; }
    long CapturedFrame() const { return _capturedFrame; }

    const Stats& LastStats() const { return _stats; }
    // Blocks until the GPU has finished every frame drawn so far (benchmarks time frames to
    // the end of the GPU's work with it); returns at once without GL.
    void WaitForGpu();

    void OnAfterLateUpdate() override;
    void OnDraw() override;

private:
    World& _world;
    std::unique_ptr<Window> _window;
    std::unique_ptr<detail::GlRenderer> _gl;
    long _captureFrame = -1;
    bool _captureEveryFrame = false;
    bool _drawCapturesOnly = false;
    std::optional<Image> _captured;
    long _capturedFrame = -1;
    Stats _stats;
};

}  // namespace engine
