/*
 * Runs one Dear ImGui context that its users share, with its fonts, its OpenGL backend and its
 * frame. Acquire creates the host or returns the living one. BeginFrame follows changes of GL
 * context, feeds in the input and opens a frame; EndFrame, also called through an overlay hook,
 * closes and draws it. Without GL the frame still runs, but the backend is not started.
 */
#include "engine/imgui/ImGuiHost.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>

#include "engine/core/Log.h"
#include "engine/render/OverlayHook.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// The Debian font package scripts/setup installs (fonts-dejavu-core).
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Latin, and the punctuation and symbols game captions use (quotes, dashes, ellipsis, arrows,
// stars, hearts).
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2193,
                                0x2605, 0x2606, 0x2665, 0x2665, 0};

ImFont* LoadFont(ImFontAtlas& atlas, const char* path, float pixels) {
    // Checked first because Dear ImGui can assert on a file it cannot open. A null result leads
    // the constructor to the fallback font.
    if (!std::filesystem::exists(path)) return nullptr;
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    return atlas.AddFontFromFileTTF(path, pixels, &config, kGlyphRanges);
}

// Holds a weak reference, so the host is destroyed with its last user and the next Acquire builds
// a new one.
std::weak_ptr<ImGuiHost>& Shared() {
    static std::weak_ptr<ImGuiHost> host;
    return host;
}

}  // namespace

std::shared_ptr<ImGuiHost> ImGuiHost::Acquire() {
    if (std::shared_ptr<ImGuiHost> host = Shared().lock()) return host;
    std::shared_ptr<ImGuiHost> host(new ImGuiHost());
    Shared() = host;
    return host;
}

ImGuiHost::ImGuiHost() {
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini: runs must not depend on or leave files
    io.LogFilename = nullptr;
    ImFont*& regular = _fonts[static_cast<int>(Font::Regular)];
    ImFont*& bold = _fonts[static_cast<int>(Font::Bold)];
    ImFont*& window = _fonts[static_cast<int>(Font::Window)];
    ImFont*& card = _fonts[static_cast<int>(Font::Card)];
    regular = LoadFont(*io.Fonts, kRegularFont, kCanvasFontPixels);
    bold = LoadFont(*io.Fonts, kBoldFont, kCanvasFontPixels);
    window = LoadFont(*io.Fonts, kRegularFont, kWindowFontPixels);
    _packageFonts = regular && bold && window;
    // The card's large captions, rasterised once with the atlas's default oversampling.
    if (_packageFonts) card = io.Fonts->AddFontFromFileTTF(kBoldFont, kCardFontPixels);
    if (!_packageFonts || !card) {
        Log::Warning(std::string("interface: font files missing (") + kRegularFont +
                     "); using Dear ImGui's own font (install fonts-dejavu-core)");
        // Clearing frees fonts that did load, so all four pointers must be replaced, not just the
        // missing ones.
        io.Fonts->Clear();
        ImFontConfig config;
        config.SizePixels = 13;
        regular = bold = window = card = io.Fonts->AddFontDefault(&config);
        _packageFonts = false;
    }
    io.FontDefault = window;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // NewFrame needs a built atlas, and without a GL backend nothing else would build it.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);  // builds the atlas, GL or not
    _renderPass = OverlayHook::Add([this](const OverlayFrame&) { EndFrame(); }, kRenderOrder);
}

ImGuiHost::~ImGuiHost() {
    // Removed first, since the hook's callback holds a raw pointer to this host.
    OverlayHook::Remove(_renderPass);
    ImGui::SetCurrentContext(_context);
    ShutdownBackend();
    ImGui::DestroyContext(_context);
    ImGui::SetCurrentContext(nullptr);
}

ImFont* ImGuiHost::GetFont(Font font) const {
    return _fonts[static_cast<int>(font)];
}

// When the old GL context is not current, the backend's pointer is cleared instead, because Dear
// ImGui's Init asserts that no renderer backend is still registered.
void ImGuiHost::ShutdownBackend() {
    if (!_backend) return;
    // The GL objects can only be deleted in their own context; a context already gone took them.
    if (Window::Main() && SDL_GL_GetCurrentContext() == _backendGlContext)
        ImGui_ImplOpenGL3_Shutdown();
    else
        ImGui::GetIO().BackendRendererUserData = nullptr;
    _backend = false;
    _backendGlContext = nullptr;
}

bool ImGuiHost::BeginFrame(const FrameInput& input, bool hasGl) {
    ImGui::SetCurrentContext(_context);
    // A second call while a frame is open joins that frame; its input is ignored.
    if (_frameOpen) return Drawing();
    if (hasGl && _backend && SDL_GL_GetCurrentContext() != _backendGlContext)
        ShutdownBackend();  // the window (and its GL context) changed
    if (hasGl && !_backend) {
        const Window* window = Window::Main();
        _backend = ImGui_ImplOpenGL3_Init(window ? window->GlslVersionLine() : "#version 330 core");
        _backendGlContext = SDL_GL_GetCurrentContext();
        if (!_backend) Log::Error("interface: the Dear ImGui GL backend did not start");
    }
    if (hasGl && _backend) ImGui_ImplOpenGL3_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps the size at 1 by 1 or more and the time step above zero, which NewFrame requires: a
    // paused frame with a delta of 0 is passed on as 0.0001 s.
    io.DisplaySize =
        ImVec2(std::max(1.0f, input.displaySize.x), std::max(1.0f, input.displaySize.y));
    io.DisplayFramebufferScale = input.framebufferScale;
    io.DeltaTime = std::max(input.deltaTime, 1e-4f);
    io.MousePos = input.mouse;
    io.MouseDown[0] = input.mouseDown;
    ImGui::NewFrame();
    _frameOpen = true;
    _frameHasGl = hasGl;
    return Drawing();
}

void ImGuiHost::EndFrame() {
    // Makes repeated calls harmless: whichever comes first closes the frame, and the hook may also
    // fire when none was opened.
    if (!_frameOpen) return;
    ImGui::SetCurrentContext(_context);
    // Called even when nothing is drawn, since it also ends the frame that NewFrame began.
    ImGui::Render();
    if (Drawing()) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    _frameOpen = false;
}

}  // namespace engine
