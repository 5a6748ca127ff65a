/*
 * Advances effects and trails after LateUpdate, then draws the frame or, when it is not to be
 * drawn, only does the per-frame work that must still happen. Both paths of OnDraw clear the debug
 * lines and run the overlay hooks. The GL renderer depends on the window, so wherever both are
 * released the renderer goes first.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/AimLine.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/OverlayHook.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Screen.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/detail/GlRenderer.h"
#include "engine/render/detail/LiveList.h"
#include "engine/render/detail/RibbonBuffer.h"

namespace engine {

namespace {

// The frame's trails and aim lines, facing the main camera.
void CollectRibbons(const World& world) {
    // The buffer is shared and refilled every drawn frame; it is cleared before the camera check
    // so that a frame without a main camera has no ribbons left from an earlier one.
    std::vector<float>& out = detail::RibbonVertices();
    out.clear();
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const glm::vec3 eye = camera->GetTransform().Position();
    for (TrailRenderer* trail : detail::LiveList<TrailRenderer>::In(world))
        trail->AppendTriangles(out, eye);
    for (AimLine* line : detail::LiveList<AimLine>::In(world)) line->AppendTriangles(out, eye);
}

}  // namespace

RenderSystem::RenderSystem(World& world) : _world(world) {}

RenderSystem::~RenderSystem() {
    _gl.reset();  // GL objects go while the window's context still exists
    _window.reset();
}

bool RenderSystem::AttachWindow(std::unique_ptr<Window> window, std::string& error) {
    // The old renderer must go before the assignment below destroys the window it was made for.
    // Passing a null window thus returns to the null backend and counts as success.
    _gl.reset();
    _window = std::move(window);
    if (!_window) return true;
    auto gl = std::make_unique<detail::GlRenderer>(*_window);
    if (!gl->InitError().empty()) {
        // The message reads from both the window and the renderer, so it is put together before
        // either is released.
        error = "cannot set up drawing (" + _window->GlDescription() + "): " + gl->InitError();
        gl.reset();
        _window.reset();
        return false;
    }
    _gl = std::move(gl);
    Log::Info("drawing with " + _window->GlDescription());
    return true;
}

void RenderSystem::WaitForGpu() {
    if (_gl) _gl->Finish();
}

void RenderSystem::OnAfterLateUpdate() {
    const float dt = _world.GetTime().DeltaTimeValue();
    // Copy: an effect's step cannot change the list, but keep the walk independent of it.
    for (ParticleEffect* effect : detail::LiveList<ParticleEffect>::In(_world)) effect->Step(dt);
    for (TrailRenderer* trail : detail::LiveList<TrailRenderer>::In(_world)) trail->Step(dt);
}

void RenderSystem::OnDraw() {
    const long frame = _world.GetTime().FrameCount();
    const bool capturing = _captureEveryFrame || frame == _captureFrame;
    // With captures only and frame 120 asked for, 119 and 121 take the short path below and 120 is
    // drawn. A minimised window wins over a capture request: that frame is not captured and the
    // previous image stays.
    const bool drawing =
        _gl && _window && !_window->IsMinimized() && (capturing || !_drawCapturesOnly);
    if (!drawing) {
        DebugLines::Clear();
        OverlayHook::RunAll(OverlayFrame{Screen::Width(), Screen::Height(), false});
        return;
    }
    int width = 0, height = 0;
    _window->DrawableSize(width, height);
    CollectRibbons(_world);
    const detail::RenderStats s = _gl->DrawScene(_world, width, height);
    DebugLines::Clear();
    detail::RibbonVertices().clear();
    _stats =
        Stats{s.drawCalls, s.stateChanges, s.triangles, s.meshes, s.particles, s.sprites, s.lines};
    OverlayHook::RunAll(OverlayFrame{width, height, true});
    // After the overlays, so they are in the image, and before the swap, after which the back
    // buffer's contents are undefined.
    if (capturing) {
        _captured = _gl->ReadBackBuffer(width, height);
        _capturedFrame = frame;
    }
    _window->SwapBuffers();
}

}  // namespace engine
