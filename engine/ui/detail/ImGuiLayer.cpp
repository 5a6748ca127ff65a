#include "engine/ui/detail/ImGuiLayer.h"

#include <algorithm>
#include <filesystem>

#include <backends/imgui_impl_opengl3.h>

#include "engine/core/Log.h"
#include "engine/render/Window.h"

namespace engine::ui::detail {

namespace {

// The Debian font package scripts/setup installs (fonts-dejavu-core).
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Latin, and the punctuation and symbols game captions use (quotes, dashes, ellipsis, arrows,
// stars, hearts).
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2193,
                                0x2605, 0x2606, 0x2665, 0x2665, 0};

ImFont* LoadFont(ImFontAtlas& atlas, const char* path, float pixels) {
    if (!std::filesystem::exists(path)) return nullptr;
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    return atlas.AddFontFromFileTTF(path, pixels, &config, kGlyphRanges);
}

void ApplyStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 10;
    style.FrameRounding = 6;
    style.GrabRounding = 6;
    style.ScrollbarRounding = 6;
    style.WindowBorderSize = 0;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.06f, 0.07f, 0.10f, 0.88f);
    style.Colors[ImGuiCol_TitleBg] = ImVec4(0.10f, 0.12f, 0.18f, 0.95f);
    style.Colors[ImGuiCol_TitleBgActive] = ImVec4(0.14f, 0.18f, 0.28f, 0.95f);
}

}  // namespace

ImGuiLayer::ImGuiLayer() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini: runs must not depend on or leave files
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    _regular = LoadFont(*io.Fonts, kRegularFont, kCanvasFontPixels);
    _bold = LoadFont(*io.Fonts, kBoldFont, kCanvasFontPixels);
    _window = LoadFont(*io.Fonts, kRegularFont, kWindowFontPixels);
    _packageFonts = _regular && _bold && _window;
    if (!_packageFonts) {
        Log::Warning(std::string("interface: font files missing (") + kRegularFont +
                     "); using Dear ImGui's own font (install fonts-dejavu-core)");
        io.Fonts->Clear();
        ImFontConfig config;
        config.SizePixels = 13;
        _regular = _bold = _window = io.Fonts->AddFontDefault(&config);
    }
    io.FontDefault = _window;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);  // builds the atlas, GL or not
    ApplyStyle();
    ImGui::SetCurrentContext(previous ? previous : _context);
}

ImGuiLayer::~ImGuiLayer() {
    ShutdownBackend();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(_context);
    if (previous != _context) ImGui::SetCurrentContext(previous);
}

void ImGuiLayer::MakeCurrent() const {
    ImGui::SetCurrentContext(_context);
}

void ImGuiLayer::ShutdownBackend() {
    if (!_backend) return;
    MakeCurrent();
    // The backend deletes GL objects: only while a context is current (the window is open).
    if (Window::Main()) ImGui_ImplOpenGL3_Shutdown();
    _backend = false;
}

void ImGuiLayer::BeginFrame(const FrameInput& input, bool hasGl) {
    MakeCurrent();
    ImGuiIO& io = ImGui::GetIO();
    if (hasGl && !_backend) {
        const Window* window = Window::Main();
        _backend = ImGui_ImplOpenGL3_Init(window ? window->GlslVersionLine() : "#version 330 core");
        if (!_backend) Log::Error("interface: the Dear ImGui GL backend did not start");
    }
    if (hasGl && _backend) ImGui_ImplOpenGL3_NewFrame();
    io.DisplaySize =
        ImVec2(std::max(1.0f, input.displaySize.x), std::max(1.0f, input.displaySize.y));
    io.DisplayFramebufferScale = ImVec2(input.framebufferScale.x, input.framebufferScale.y);
    io.DeltaTime = std::max(input.deltaTime, 1e-4f);
    io.MousePos = ImVec2(input.mouse.x, input.mouse.y);
    // A press released within the same frame counts as held for it, so Dear ImGui sees the
    // release (and the click) in the next.
    io.MouseDown[0] = input.mouseDown || input.pressedAndReleased;
    _windows.clear();
    ImGui::NewFrame();
}

void ImGuiLayer::NoteCurrentWindow() {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    _windows.emplace_back(pos.x, pos.y, size.x, size.y);
}

bool ImGuiLayer::WantsPointer(const glm::vec2& p) const {
    for (const glm::vec4& w : _lastWindows)
        if (p.x >= w.x && p.y >= w.y && p.x < w.x + w.z && p.y < w.y + w.w) return true;
    return false;
}

void ImGuiLayer::EndFrame(bool hasGl) {
    ImGui::Render();
    if (hasGl && _backend) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    _wantsPointer = ImGui::GetIO().WantCaptureMouse;
    _lastWindows = _windows;
}

}  // namespace engine::ui::detail
