/*
 * Builds a test world with input and interface systems at a chosen screen size, and turns pointer
 * and key calls into input events. Each of these calls runs one step that carries its events,
 * while the overlay pass runs separately when a test asks for it. The screen size is shared state
 * outside the world, so it is saved on construction and put back on destruction.
 */
#include "tests/ui/UiWorld.h"

#include "engine/render/OverlayHook.h"
#include "engine/render/Screen.h"

namespace ui_tests {

UiWorld::UiWorld(int width, int height) : testing_support::TestWorld(BLADELINE_CONTENT_DIR) {
    _oldWidth = engine::Screen::Width();
    _oldHeight = engine::Screen::Height();
    engine::Screen::SetSize(width, height);
    World().AddSystem<engine::InputSystem>(World());
    _ui = &World().AddSystem<engine::ui::UiSystem>(World());
}

UiWorld::~UiWorld() {
    // Shutting down first lets the systems end while the screen still has the test's size.
    World().Shutdown();
    engine::Screen::SetSize(_oldWidth, _oldHeight);
}

void UiWorld::StepWith(engine::InputEvent::Type type, float x, float y) {
    engine::InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    Step(1, {e});
}

void UiWorld::Tap(float x, float y) {
    engine::InputEvent down, up;
    down.type = engine::InputEvent::Type::PointerDown;
    up.type = engine::InputEvent::Type::PointerUp;
    down.x = up.x = x;
    down.y = up.y = y;
    Step(1, {down, up});
}

void UiWorld::Key(const std::string& key, bool down) {
    engine::InputEvent e;
    e.type = down ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp;
    e.key = key;
    Step(1, {e});
}

void UiWorld::Overlay() {
    engine::OverlayHook::RunAll(
        engine::OverlayFrame{engine::Screen::Width(), engine::Screen::Height(), false});
}

}  // namespace ui_tests
