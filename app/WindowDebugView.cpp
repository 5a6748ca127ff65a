#include "app/WindowDebugView.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/DebugLines.h"

namespace bladeline {
namespace {

constexpr float kNormalLength = 0.4f;  // world units of a drawn contact normal
constexpr engine::Color kContactColor{1.0f, 0.2f, 0.2f, 1.0f};

}  // namespace

void WindowDebugView::OnAfterLateUpdate() {
    if (engine::Input::KeyDown("f3")) _shown = !_shown;
    if (!_shown) return;
    auto* physics = _world.GetSystem<engine::PhysicsSystem>();
    if (!physics) return;
    _data.Clear();
    physics->CollectDebugData(_data);
    for (const engine::DebugLine& l : _data.lines) engine::DebugLines::Add(l.from, l.to, l.color);
    for (const engine::DebugContact& c : _data.contacts)
        engine::DebugLines::Add(c.point, c.point + c.normal * kNormalLength, kContactColor);
}

}  // namespace bladeline
