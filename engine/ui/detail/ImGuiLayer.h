#pragma once
// Internal: the interface's use of the engine's Dear ImGui context (ImGuiHost): its style, its
// fonts, its part of each overlay frame and the windows it drew. Only the interface's .cpp files
// include this (it brings in imgui.h).

#include <imgui.h>
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/imgui/ImGuiHost.h"
#include "engine/ui/Text.h"

namespace engine::ui::detail {

class ImGuiLayer {
public:
    // Pixel size the canvas fonts are baked at; labels of other sizes scale from it.
    static constexpr float kCanvasFontPixels = ImGuiHost::kCanvasFontPixels;
    static constexpr float kWindowFontPixels = ImGuiHost::kWindowFontPixels;

    ImGuiLayer();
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
    // Begins the overlay frame (the interface is its first user) or joins it.
    void BeginFrame(const FrameInput& input, bool hasGl);
    // Ends the interface's part of the frame; the host renders it after every overlay pass.
    void EndFrame();

    ImFont* Font(FontStyle style) const;
    ImFont* WindowFont() const { return _host->GetFont(ImGuiHost::Font::Window); }
    // Whether a window pixel lies on one of the Dear ImGui windows drawn in the last frame (the
    // canvases then leave the press to it).
    bool WantsPointer(const glm::vec2& windowPixel) const;
    // Called right after each Begin of a window that takes the pointer.
    void NoteCurrentWindow();
    // Whether the fonts came from the font package (else Dear ImGui's own font stands in).
    bool HasPackageFonts() const { return _host->HasPackageFonts(); }

private:
    std::shared_ptr<ImGuiHost> _host;
    bool _wantsPointer = false;
    std::vector<glm::vec4> _windows, _lastWindows;  // x, y, width, height
};

}  // namespace engine::ui::detail
