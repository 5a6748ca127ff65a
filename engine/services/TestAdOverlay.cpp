/*
 * Draws the test ads from the network's state each frame, changing nothing in the network but the
 * card's view size. Draw first passes on that size, then leaves early when there is no GL or
 * nothing to show, and otherwise takes the shared ImGui host and joins or begins its frame. Layout
 * is computed in drawable pixels and multiplied by k to reach the frame's coordinates. The host
 * and the result of the GL check live in one static state, which Shutdown resets.
 */
#include "engine/services/TestAdOverlay.h"

#include <cfloat>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/imgui/ImGuiHost.h"
#include "engine/render/OverlayHook.h"
#include "engine/services/TestAdNetwork.h"

namespace engine {
namespace {

const ImU32 kCardBackground = IM_COL32(24, 28, 40, 255);
const ImU32 kCardAccent = IM_COL32(255, 196, 0, 255);
const ImU32 kBannerBackground = IM_COL32(40, 40, 48, 235);
const ImU32 kText = IM_COL32(255, 255, 255, 255);
const ImU32 kDimText = IM_COL32(170, 170, 180, 255);
constexpr unsigned kGlVersion = 0x1F02;  // GL_VERSION

// Holding the shared pointer keeps the ImGui host alive between frames. Once unusable is set,
// later frames give up at once and the warning is not repeated.
struct OverlayState {
    std::shared_ptr<ImGuiHost> host;
    SDL_GLContext checkedGl = nullptr;  // the GL context last checked for OpenGL ES
    bool unusable = false;
};

OverlayState& State() {
    static OverlayState state;
    return state;
}

// The function is looked up at run time. If the lookup or the version query gives null, the
// context is treated as desktop GL.
bool IsGles() {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* version = getString ? getString(kGlVersion) : nullptr;
    return version && std::string(reinterpret_cast<const char*>(version)).find("OpenGL ES") !=
                          std::string::npos;
}

// Takes the engine's ImGui context on the first drawn frame; false when this GL context cannot
// be used.
bool EnsureHost() {
    OverlayState& s = State();
    if (s.unusable) return false;
    // A different current context fails this test, so it is checked again before anything is drawn
    // with it.
    if (s.host && s.checkedGl == SDL_GL_GetCurrentContext()) return true;
    s.checkedGl = SDL_GL_GetCurrentContext();
    if (IsGles()) {
        Log::Warning("test ad overlay: OpenGL ES is not supported; the test ads are not drawn");
        s.unusable = true;
        s.host.reset();
        return false;
    }
    s.host = ImGuiHost::Acquire();
    return true;
}

// centreX is the middle of the text but y is its top edge, so callers that centre vertically
// subtract half the font size themselves.
void CenteredText(ImDrawList& draw, ImFont* font, float size, float centreX, float y, ImU32 colour,
                  const std::string& text) {
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    draw.AddText(font, size, ImVec2(centreX - extent.x * 0.5f, y), colour, text.c_str());
}

// Sizes in drawable pixels times k, the frame's coordinates per pixel.
void DrawBanner(ImDrawList& draw, ImFont* font, const PixelRect& pixels, float k) {
    const PixelRect r{pixels.x * k, pixels.y * k, pixels.width * k, pixels.height * k};
    draw.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), kBannerBackground);
    // The outline is 2 pixels thick and centred on its path, so moving it in by one pixel keeps it
    // inside the strip.
    draw.AddRect(ImVec2(r.x + k, r.y + k), ImVec2(r.x + r.width - k, r.y + r.height - k),
                 kCardAccent, 0.0f, 0, 2.0f * k);
    const float size = r.height * 0.32f;
    CenteredText(draw, font, size, r.x + r.width * 0.5f, r.y + (r.height - size) * 0.5f, kText,
                 "TEST BANNER");
}

void DrawCard(ImDrawList& draw, ImFont* font, const TestAdNetwork& network, float w, float h,
              float k) {
    const TestAdCard& card = network.Card();
    draw.AddRectFilled(ImVec2(0, 0), ImVec2(w, h), kCardBackground);
    draw.AddRect(ImVec2(w * 0.06f, h * 0.2f), ImVec2(w * 0.94f, h * 0.8f), kCardAccent, 12.0f * k,
                 0, 4.0f * k);
    // Text follows the width while its start follows the height: at 540 by 960 with k = 1 the
    // title is 40.5 high at y = 384, and the lines below start at 444.75 and 477.15.
    const float title = w * 0.075f;
    CenteredText(draw, font, title, w * 0.5f, h * 0.4f, kCardAccent, "TEST ADVERTISEMENT");
    CenteredText(draw, font, title * 0.42f, w * 0.5f, h * 0.4f + title * 1.5f, kText,
                 "an interstitial of the test ad network");
    CenteredText(draw, font, title * 0.38f, w * 0.5f, h * 0.4f + title * 2.3f, kDimText,
                 "no real ad is served");

    // This is the same rectangle that input is tested against, so the drawn button and the
    // pressable area stay together when the layout changes.
    const PixelRect pixels = card.CloseButton();
    const PixelRect close{pixels.x * k, pixels.y * k, pixels.width * k, pixels.height * k};
    const ImVec2 a(close.x, close.y), b(close.x + close.width, close.y + close.height);
    const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    if (card.CanClose()) {
        draw.AddRectFilled(a, b, IM_COL32(255, 255, 255, 48), 6.0f * k);
        const float pad = close.width * 0.28f;
        draw.AddLine(ImVec2(a.x + pad, a.y + pad), ImVec2(b.x - pad, b.y - pad), kText, 3.0f * k);
        draw.AddLine(ImVec2(b.x - pad, a.y + pad), ImVec2(a.x + pad, b.y - pad), kText, 3.0f * k);
    } else {
        draw.AddCircle(centre, close.width * 0.45f, kDimText, 32, 2.0f * k);
        const float size = close.height * 0.5f;
        // Uses the network's clock from the last Pump, the one the countdown itself runs on, so
        // the number agrees with the card's state.
        CenteredText(draw, font, size, centre.x, a.y + (close.height - size) * 0.5f, kText,
                     std::to_string(card.SecondsLeft(network.Now())));
    }
}

}  // namespace

void TestAdOverlay::Draw(TestAdNetwork& network, const OverlayFrame& frame) {
    // Must come before the early return: input is tested against this size even when nothing is
    // drawn.
    network.Card().SetViewSize(frame.width, frame.height);
    const bool anything = network.BannerVisible() || network.Card().IsUp();
    // EnsureHost comes last because it may acquire the ImGui host, which is not needed until there
    // is an ad to draw.
    if (!frame.hasGl || !anything || !EnsureHost()) return;
    ImGuiHost& host = *State().host;
    // Without the interface this pass begins the frame, in drawable pixels; else it joins the
    // interface's frame, in window coordinates, on top of its windows.
    ImGuiHost::FrameInput input;
    input.displaySize = ImVec2(static_cast<float>(frame.width), static_cast<float>(frame.height));
    if (!host.BeginFrame(input, true)) return;
    const ImGuiIO& io = ImGui::GetIO();
    // With a framebuffer scale of 2, k is 0.5 and a drawable 1080 pixels wide spans 540 units.
    // When the frame is already in drawable pixels the scale is 1 and sizes pass unchanged.
    const float k = 1.0f / io.DisplayFramebufferScale.x;
    ImDrawList& draw = *ImGui::GetForegroundDrawList();
    ImFont* font = host.GetFont(ImGuiHost::Font::Card);
    // The banner and the card are not drawn together, since BannerVisible is false while the card
    // is up.
    if (network.BannerVisible()) DrawBanner(draw, font, network.BannerRect(), k);
    if (network.Card().IsUp())
        DrawCard(draw, font, network, static_cast<float>(frame.width) * k,
                 static_cast<float>(frame.height) * k, k);
}

void TestAdOverlay::Shutdown() {
    // Assigning a fresh state drops the host reference and also clears the unusable mark, so a
    // later Draw checks its GL context anew.
    State() = OverlayState{};
}

}  // namespace engine
