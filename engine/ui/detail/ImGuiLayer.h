#pragma once
// Internal: the world's Dear ImGui context, its fonts and its GL backend. Only the interface's
// .cpp files include this (it brings in imgui.h).

#include <imgui.h>
#include <glm/glm.hpp>

#include <vector>

#include "engine/ui/Text.h"

namespace engine::ui::detail {

class ImGuiLayer {
public:
    // Pixel size the canvas fonts are baked at; labels of other sizes scale from it.
    static constexpr float kCanvasFontPixels = 64;
    static constexpr float kWindowFontPixels = 26;

    ImGuiLayer();
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    struct FrameInput {
        glm::vec2 displaySize{540, 960};   // window coordinates
        glm::vec2 framebufferScale{1, 1};  // drawable pixels per window coordinate
        float deltaTime = 1.0f / 60;
        glm::vec2 mouse{-1, -1};  // window coordinates, y down
        bool mouseDown = false;
        bool pressedAndReleased = false;  // down and up within this one frame
    };
    void BeginFrame(const FrameInput& input, bool hasGl);
    void EndFrame(bool hasGl);

    ImFont* Font(FontStyle style) const { return style == FontStyle::Bold ? _bold : _regular; }
    ImFont* WindowFont() const { return _window; }
    // Whether a window pixel lies on one of the Dear ImGui windows drawn in the last frame (the
    // canvases then leave the press to it).
    bool WantsPointer(const glm::vec2& windowPixel) const;
    // Called right after each Begin of a window that takes the pointer.
    void NoteCurrentWindow();
    // Whether the fonts came from the font package (else Dear ImGui's own font stands in).
    bool HasPackageFonts() const { return _packageFonts; }
    // Releases GL objects (while the context is current) before the window closes.
    void ShutdownBackend();

private:
    void MakeCurrent() const;
    ImGuiContext* _context = nullptr;
    ImFont* _regular = nullptr;
    ImFont* _bold = nullptr;
    ImFont* _window = nullptr;
    bool _packageFonts = false;
    bool _backend = false;
    bool _wantsPointer = false;
    std::vector<glm::vec4> _windows, _lastWindows;  // x, y, width, height
};

}  // namespace engine::ui::detail
