/*
 * Draws debug buttons and text through Dear ImGui, reaching everything through the current world's
 * UiSystem. Drawers are registered with that system, and the drawing calls work only while it is
 * in its overlay pass. A button gets a window of its own to take input; a label goes straight onto
 * the foreground draw list and needs none.
 */
#include "engine/ui/DebugOverlay.h"

#include <string>

#include <imgui.h>

#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/ImGuiLayer.h"

namespace engine::ui {

namespace {

UiSystem* DrawingSystem() {
    UiSystem* system = UiSystem::Current();
    return system && system->IsDrawingOverlay() ? system : nullptr;
}

// Each control is a small borderless window of exactly its rectangle, so the rest of the
// screen stays free for the game and its interface.
bool BeginControlWindow(const std::string& id, float x, float y, float width, float height) {
    // Position and size apply to the next Begin, so they must be set before it.
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // Without this, ImGui would enlarge windows smaller than its default minimum.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    const bool open =
        ImGui::Begin(id.c_str(), nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    // Pops both variables whatever Begin returned, keeping ImGui's style stack balanced.
    ImGui::PopStyleVar(2);
    return open;
}

}  // namespace

int DebugOverlay::AddDrawer(Drawer drawer) {
    UiSystem* system = UiSystem::Current();
    return system ? system->AddDrawer(std::move(drawer)) : 0;
}

void DebugOverlay::RemoveDrawer(int id) {
    if (UiSystem* system = UiSystem::Current()) system->RemoveDrawer(id);
}

bool DebugOverlay::IsDrawing() {
    return DrawingSystem() != nullptr;
}

bool DebugOverlay::Button(float x, float y, float width, float height, const std::string& label,
                          float textSize) {
    UiSystem* system = DrawingSystem();
    // ImGui::Button reads a zero or negative size as automatic or aligned, so such rectangles are
    // refused.
    if (!system || width <= 0 || height <= 0) return false;
    // ImGui tells windows apart by name, so the position separates buttons with equal labels.
    // Fractions are cut off: x of 10.2 and 10.8 both give 10.
    const std::string id = "##debug button " + std::to_string(static_cast<int>(x)) + "," +
                           std::to_string(static_cast<int>(y)) + " " + label;
    bool clicked = false;
    if (BeginControlWindow(id, x, y, width, height)) {
        system->ImGui()->NoteCurrentWindow();
        ImGui::PushFont(system->ImGui()->Font(FontStyle::Regular));
        // The scale is relative to the pushed font, so this must follow PushFont: 40 pixels with a
        // 20 pixel font gives 2.
        ImGui::SetWindowFontScale(textSize / ImGui::GetFont()->FontSize);
        clicked = ImGui::Button(label.c_str(), ImVec2(width, height));
        ImGui::PopFont();
    }
    // ImGui requires End even when Begin returned false.
    ImGui::End();
    return clicked;
}

void DebugOverlay::Label(float x, float y, const std::string& text, float textSize,
                         const Color& color) {
    UiSystem* system = DrawingSystem();
    if (!system) return;
    ImFont* font = system->ImGui()->WindowFont();
    ImGui::GetForegroundDrawList()->AddText(
        font, textSize, ImVec2(x, y),
        ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a)), text.c_str());
}

}  // namespace engine::ui
