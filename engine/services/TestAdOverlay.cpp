#include "engine/services/TestAdOverlay.h"

#include <cfloat>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/render/OverlayHook.h"
#include "engine/services/TestAdNetwork.h"

namespace engine {
namespace {

const ImU32 kCardBackground = IM_COL32(24, 28, 40, 255);
const ImU32 kCardAccent = IM_COL32(255, 196, 0, 255);
const ImU32 kBannerBackground = IM_COL32(40, 40, 48, 235);
const ImU32 kText = IM_COL32(255, 255, 255, 255);
const ImU32 kDimText = IM_COL32(170, 170, 180, 255);
constexpr float kFontPixels = 48.0f;  // rasterised once; drawn scaled
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr unsigned kGlVersion = 0x1F02;  // GL_VERSION

struct OverlayState {
    ImGuiContext* context = nullptr;
    SDL_GLContext glContext = nullptr;
    bool unusable = false;
};

OverlayState& State() {
    static OverlayState state;
    return state;
}

bool IsGles() {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* version = getString ? getString(kGlVersion) : nullptr;
    return version && std::string(reinterpret_cast<const char*>(version)).find("OpenGL ES") !=
                          std::string::npos;
}

// Creates the context on the first drawn frame; false when this GL context cannot be used.
bool EnsureContext() {
    OverlayState& s = State();
    if (s.unusable) return false;
    if (s.context && s.glContext == SDL_GL_GetCurrentContext()) return true;
    if (s.context) TestAdOverlay::Shutdown();  // the window (and its GL context) changed
    if (IsGles()) {
        Log::Warning("test ad overlay: OpenGL ES is not supported; the test ads are not drawn");
        s.unusable = true;
        return false;
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    s.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (std::filesystem::exists(kFontPath)) io.Fonts->AddFontFromFileTTF(kFontPath, kFontPixels);
    const bool ready = ImGui_ImplOpenGL3_Init("#version 330 core");
    s.glContext = SDL_GL_GetCurrentContext();
    ImGui::SetCurrentContext(previous);
    if (!ready) {
        Log::Warning(
            "test ad overlay: the ImGui GL backend did not start; the test ads are not drawn");
        s.unusable = true;
    }
    return ready;
}

void CenteredText(ImDrawList& draw, float size, float centreX, float y, ImU32 colour,
                  const std::string& text) {
    ImFont* font = ImGui::GetFont();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    draw.AddText(font, size, ImVec2(centreX - extent.x * 0.5f, y), colour, text.c_str());
}

void DrawBanner(ImDrawList& draw, const PixelRect& r) {
    draw.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), kBannerBackground);
    draw.AddRect(ImVec2(r.x + 1, r.y + 1), ImVec2(r.x + r.width - 1, r.y + r.height - 1),
                 kCardAccent, 0.0f, 0, 2.0f);
    const float size = r.height * 0.32f;
    CenteredText(draw, size, r.x + r.width * 0.5f, r.y + (r.height - size) * 0.5f, kText,
                 "TEST BANNER");
}

void DrawCard(ImDrawList& draw, const TestAdNetwork& network, float w, float h) {
    const TestAdCard& card = network.Card();
    draw.AddRectFilled(ImVec2(0, 0), ImVec2(w, h), kCardBackground);
    draw.AddRect(ImVec2(w * 0.06f, h * 0.2f), ImVec2(w * 0.94f, h * 0.8f), kCardAccent, 12.0f, 0,
                 4.0f);
    const float title = w * 0.075f;
    CenteredText(draw, title, w * 0.5f, h * 0.4f, kCardAccent, "TEST ADVERTISEMENT");
    CenteredText(draw, title * 0.42f, w * 0.5f, h * 0.4f + title * 1.5f, kText,
                 "an interstitial of the test ad network");
    CenteredText(draw, title * 0.38f, w * 0.5f, h * 0.4f + title * 2.3f, kDimText,
                 "no real ad is served");

    const PixelRect close = card.CloseButton();
    const ImVec2 a(close.x, close.y), b(close.x + close.width, close.y + close.height);
    const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    if (card.CanClose()) {
        draw.AddRectFilled(a, b, IM_COL32(255, 255, 255, 48), 6.0f);
        const float pad = close.width * 0.28f;
        draw.AddLine(ImVec2(a.x + pad, a.y + pad), ImVec2(b.x - pad, b.y - pad), kText, 3.0f);
        draw.AddLine(ImVec2(b.x - pad, a.y + pad), ImVec2(a.x + pad, b.y - pad), kText, 3.0f);
    } else {
        draw.AddCircle(centre, close.width * 0.45f, kDimText, 32, 2.0f);
        const float size = close.height * 0.5f;
        CenteredText(draw, size, centre.x, a.y + (close.height - size) * 0.5f, kText,
                     std::to_string(card.SecondsLeft(network.Now())));
    }
}

}  // namespace

void TestAdOverlay::Draw(TestAdNetwork& network, const OverlayFrame& frame) {
    network.Card().SetViewSize(frame.width, frame.height);
    const bool anything = network.BannerVisible() || network.Card().IsUp();
    if (!frame.hasGl || !anything || !EnsureContext()) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(State().context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(frame.width), static_cast<float>(frame.height));
    io.DeltaTime = 1.0f / 60.0f;  // nothing here animates by ImGui's clock
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList& draw = *ImGui::GetForegroundDrawList();
    if (network.BannerVisible()) DrawBanner(draw, network.BannerRect());
    if (network.Card().IsUp()) DrawCard(draw, network, io.DisplaySize.x, io.DisplaySize.y);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    ImGui::SetCurrentContext(previous);
}

void TestAdOverlay::Shutdown() {
    OverlayState& s = State();
    if (!s.context) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(s.context);
    // The GL objects can only be deleted in their own context; a context already gone took them.
    if (s.glContext && SDL_GL_GetCurrentContext() == s.glContext)
        ImGui_ImplOpenGL3_Shutdown();
    else
        ImGui::GetIO().BackendRendererUserData = nullptr;  // its GL objects went with their context
    ImGui::DestroyContext(s.context);
    ImGui::SetCurrentContext(previous == s.context ? nullptr : previous);
    s = OverlayState{};
}

}  // namespace engine
