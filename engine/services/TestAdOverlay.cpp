#include "engine/services/TestAdOverlay.h"

#include <string>

#include <imgui.h>

#include "engine/services/TestAdNetwork.h"

namespace engine {
namespace {

const ImU32 kCardBackground = IM_COL32(24, 28, 40, 255);
const ImU32 kCardAccent = IM_COL32(255, 196, 0, 255);
const ImU32 kBannerBackground = IM_COL32(40, 40, 48, 235);
const ImU32 kBannerBorder = IM_COL32(255, 196, 0, 255);
const ImU32 kText = IM_COL32(255, 255, 255, 255);
const ImU32 kDimText = IM_COL32(170, 170, 180, 255);

void CenteredText(ImDrawList& draw, float size, float centreX, float y, ImU32 colour,
                  const std::string& text) {
    ImFont* font = ImGui::GetFont();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    draw.AddText(font, size, ImVec2(centreX - extent.x * 0.5f, y), colour, text.c_str());
}

void DrawBanner(ImDrawList& draw, const PixelRect& r) {
    draw.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), kBannerBackground);
    draw.AddRect(ImVec2(r.x + 1, r.y + 1), ImVec2(r.x + r.width - 1, r.y + r.height - 1),
                 kBannerBorder, 0.0f, 0, 2.0f);
    const float size = r.height * 0.34f;
    CenteredText(draw, size, r.x + r.width * 0.5f, r.y + (r.height - size) * 0.5f, kText,
                 "TEST BANNER - desktop test ad");
}

void DrawCard(ImDrawList& draw, const TestAdNetwork& network, int width, int height) {
    const TestAdCard& card = network.Card();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    draw.AddRectFilled(ImVec2(0, 0), ImVec2(w, h), kCardBackground);
    draw.AddRect(ImVec2(w * 0.06f, h * 0.2f), ImVec2(w * 0.94f, h * 0.8f), kCardAccent, 12.0f, 0,
                 4.0f);
    const float title = w * 0.085f;
    CenteredText(draw, title, w * 0.5f, h * 0.36f, kCardAccent, "TEST ADVERTISEMENT");
    CenteredText(draw, title * 0.45f, w * 0.5f, h * 0.36f + title * 1.4f, kText,
                 "Interstitial from the desktop test ad network");
    CenteredText(draw, title * 0.4f, w * 0.5f, h * 0.36f + title * 2.2f, kDimText,
                 "No real ad is served");

    const PixelRect close = card.CloseButton();
    const ImVec2 a(close.x, close.y), b(close.x + close.width, close.y + close.height);
    if (card.CanClose()) {
        draw.AddRectFilled(a, b, IM_COL32(255, 255, 255, 40), 6.0f);
        const float pad = close.width * 0.28f;
        draw.AddLine(ImVec2(a.x + pad, a.y + pad), ImVec2(b.x - pad, b.y - pad), kText, 3.0f);
        draw.AddLine(ImVec2(b.x - pad, a.y + pad), ImVec2(a.x + pad, b.y - pad), kText, 3.0f);
    } else {
        draw.AddCircle(ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), close.width * 0.45f,
                       kDimText, 32, 2.0f);
        const std::string left = std::to_string(card.SecondsLeft(network.Now()));
        const float size = close.height * 0.5f;
        CenteredText(draw, size, (a.x + b.x) * 0.5f, a.y + (close.height - size) * 0.5f, kText,
                     left);
    }
}

// The card's close button as an invisible ImGui button over the drawn one, so a live click that
// the interface module feeds to ImGui closes the card.
void CloseButtonWindow(TestAdNetwork& network) {
    const PixelRect close = network.Card().CloseButton();
    ImGui::SetNextWindowPos(ImVec2(close.x, close.y));
    ImGui::SetNextWindowSize(ImVec2(close.width, close.height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::Begin("##test_ad_close", nullptr, flags)) {
        if (ImGui::InvisibleButton("close", ImVec2(close.width, close.height)))
            network.CloseInterstitial();
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

}  // namespace

void TestAdOverlay::Draw(TestAdNetwork& network, int width, int height) {
    network.Card().SetViewSize(width, height);
    if (ImGui::GetCurrentContext() == nullptr) return;
    ImDrawList& draw = *ImGui::GetForegroundDrawList();
    if (network.BannerVisible()) DrawBanner(draw, network.BannerRect());
    if (network.Card().IsUp()) {
        DrawCard(draw, network, width, height);
        if (network.Card().CanClose()) CloseButtonWindow(network);
    }
}

}  // namespace engine
