#pragma once
// ImGuiHost: the engine's one Dear ImGui context, with its font atlas and its OpenGL 3 backend,
// and the one ImGui frame of each overlay pass run.
//
// The interface (canvases, log window, debug overlay) and the test ad overlay both draw with it:
// the first of them to draw in a run of the overlay passes begins the frame with its input, the
// others draw into the same frame, and the host renders it after every other pass (in order:
// the background draw list, the windows, then the foreground draw list). A run in which nobody
// begins a frame does no ImGui work at all (headless runs).
//
// Shared: the context lives while some user holds the host (Acquire), so a world that goes
// takes its window state with it when it was the last user. Main thread only. Include it from
// .cpp files only (it brings in imgui.h).

#include <imgui.h>

#include <memory>

namespace engine {

class ImGuiHost {
public:
    // The atlas's fonts. Canvas fonts are baked at kCanvasFontPixels and drawn scaled.
    enum class Font { Regular, Bold, Window, Card };
    static constexpr float kCanvasFontPixels = 64;
    static constexpr float kWindowFontPixels = 26;
    static constexpr float kCardFontPixels = 48;
    // After every other overlay pass.
    static constexpr int kRenderOrder = 1 << 30;

    // The host, created (with its context current) on the first acquisition.
    static std::shared_ptr<ImGuiHost> Acquire();
    ~ImGuiHost();
    ImGuiHost(const ImGuiHost&) = delete;
    ImGuiHost& operator=(const ImGuiHost&) = delete;

    ImGuiContext* Context() const { return _context; }
    ImFont* GetFont(Font font) const;
    // Whether the fonts came from the font package (else Dear ImGui's own font stands in).
    bool HasPackageFonts() const { return _packageFonts; }

    struct FrameInput {
        ImVec2 displaySize{540, 960};   // window coordinates
        ImVec2 framebufferScale{1, 1};  // drawable pixels per window coordinate
        float deltaTime = 1.0f / 60;
        ImVec2 mouse{-1, -1};  // window coordinates, y down
        bool mouseDown = false;
    };
    // Makes the context current and begins this run's frame unless it has begun; the input of
    // the first caller holds for the frame. With hasGl the GL backend starts (on the current GL
    // context) and the frame is drawn; false when it cannot be (the frame still runs).
    bool BeginFrame(const FrameInput& input, bool hasGl);
    bool FrameBegun() const { return _frameOpen; }
    bool Drawing() const { return _frameOpen && _frameHasGl && _backend; }

private:
    ImGuiHost();
    void EndFrame();
    void ShutdownBackend();

    ImGuiContext* _context = nullptr;
    ImFont* _fonts[4] = {};
    bool _packageFonts = false;
    bool _backend = false;
    void* _backendGlContext = nullptr;
    bool _frameOpen = false;
    bool _frameHasGl = false;
    int _renderPass = 0;
};

}  // namespace engine
