#pragma once
// A test world with input (replay-style events) and the interface, and helpers to press,
// drag and release the primary pointer at window pixels.

#include <string>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace ui_tests {

class UiWorld : public testing_support::TestWorld {
public:
    // A window of `width` x `height` pixels (engine::Screen) for the test's length.
    explicit UiWorld(int width = 540, int height = 960);
    ~UiWorld();

    engine::ui::UiSystem& Ui() { return *_ui; }

    void Press(float x, float y) { StepWith(engine::InputEvent::Type::PointerDown, x, y); }
    void Drag(float x, float y) { StepWith(engine::InputEvent::Type::PointerMove, x, y); }
    void Release(float x, float y) { StepWith(engine::InputEvent::Type::PointerUp, x, y); }
    // Down and up in one frame.
    void Tap(float x, float y);
    void Key(const std::string& key, bool down);
    // Runs the interface's overlay pass as the null renderer would (no GL).
    void Overlay();

    template <class T>
    T* Find(const std::string& path) {
        engine::SceneObject* o = World().FindObject(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    void StepWith(engine::InputEvent::Type type, float x, float y);
    engine::ui::UiSystem* _ui;
    int _oldWidth, _oldHeight;
};

}  // namespace ui_tests
