/*
 * Shows physics shapes and drawing figures over a running game while switched on.
 * OnAfterLateUpdate reads the key and hands over fresh debug lines frame by frame, while the
 * figures come from a callback that Show registers with the overlay and takes away again. A
 * `_drawer` of 0 means that no callback is registered.
 */
#include "app/WindowDebugView.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/DebugLines.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/UiSystem.h"

#include <string>

namespace bladeline {
namespace {

constexpr float kNormalLength = 0.4f;  // world units of a drawn contact normal
constexpr engine::Color kContactColor{1.0f, 0.2f, 0.2f, 1.0f};
constexpr float kFiguresX = 12, kFiguresY = 12, kFiguresTextSize = 26;  // window pixels

}  // namespace

// The callback holds `this`, so it must not outlive the view. The UI system is looked up first
// because it may no longer be in the world.
WindowDebugView::~WindowDebugView() {
    if (auto* ui = _world.GetSystem<engine::ui::UiSystem>(); ui && _drawer)
        ui->RemoveDrawer(_drawer);
}

void WindowDebugView::Show(bool shown) {
    _shown = shown;
    if (_shown && !_drawer) {
        _drawer = engine::ui::DebugOverlay::AddDrawer([this] { DrawFigures(); });
    } else if (!_shown && _drawer) {
        engine::ui::DebugOverlay::RemoveDrawer(_drawer);
        _drawer = 0;
    }
}

void WindowDebugView::DrawFigures() const {
    const auto* render = _world.GetSystem<engine::RenderSystem>();
    if (!render) return;
    const engine::RenderSystem::Stats& s = render->LastStats();
    engine::ui::DebugOverlay::Label(kFiguresX, kFiguresY,
                                    std::to_string(s.drawCalls) + " draw calls, " +
                                        std::to_string(s.stateChanges) + " state changes, " +
                                        std::to_string(s.triangles) + " triangles",
                                    kFiguresTextSize);
}

void WindowDebugView::OnAfterLateUpdate() {
    // Read before the early return below, or F3 could not switch the view on.
    if (engine::Input::KeyDown("f3")) Show(!_shown);
    if (!_shown) return;
    auto* physics = _world.GetSystem<engine::PhysicsSystem>();
    if (!physics) return;
    _data.Clear();
    physics->CollectDebugData(_data);
    for (const engine::DebugLine& l : _data.lines) engine::DebugLines::Add(l.from, l.to, l.color);
    // A unit normal pointing straight up gives a line ending 0.4 above its contact point.
    for (const engine::DebugContact& c : _data.contacts)
        engine::DebugLines::Add(c.point, c.point + c.normal * kNormalLength, kContactColor);
}

}  // namespace bladeline
