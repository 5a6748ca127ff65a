#pragma once
// DebugOverlay: immediate-mode debug controls drawn over the game with Dear ImGui. Code adds a
// drawer (a callback), which the interface calls once a frame inside its overlay pass; inside
// it, Button and Label draw at pixel rectangles. Outside a drawer they draw nothing and
// Button returns false. A headless run calls drawers too (nothing is shown), so replays that
// press debug buttons behave the same.
//
//   _drawer = engine::ui::DebugOverlay::AddDrawer([this] {
//       engine::ui::DebugOverlay::Button(0, 0, 300, 100, StateName(), 40);
//   });
//   ...  engine::ui::DebugOverlay::RemoveDrawer(_drawer);   // in OnDisable / OnDestroy

#include <functional>
#include <string>

#include "engine/core/Color.h"

namespace engine::ui {

class DebugOverlay {
public:
    using Drawer = std::function<void()>;
    // On the current world's interface; returns an id for RemoveDrawer (0 without a UiSystem).
    static int AddDrawer(Drawer drawer);
    static void RemoveDrawer(int id);

    // A button whose rectangle is in window pixels (origin top left, y down), its label drawn
    // `textSize` pixels high. True in the frame it was clicked.
    static bool Button(float x, float y, float width, float height, const std::string& label,
                       float textSize);
    // A line of text with its top left at (x, y), window pixels.
    static void Label(float x, float y, const std::string& text, float textSize,
                      const Color& color = Color::White());
    // Whether drawers are being called now.
    static bool IsDrawing();
};

}  // namespace engine::ui
