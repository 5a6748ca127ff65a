/*
 * Joins the interface to the shared Dear ImGui host and keeps track of which screen areas its
 * windows cover. A frame runs BeginFrame, then NoteCurrentWindow for each window as it is drawn,
 * then EndFrame, which publishes the collected rectangles. WantsPointer reads only the published
 * set, so it can be asked before the new frame's windows exist.
 */
#include "engine/ui/detail/ImGuiLayer.h"

namespace engine::ui::detail {

namespace {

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

ImGuiLayer::ImGuiLayer() : _host(ImGuiHost::Acquire()) {
    // Must come first: GetIO and GetStyle below act on whichever context is current.
    ImGui::SetCurrentContext(_host->Context());
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    // The context's style: only the interface's windows and widgets read it.
    ApplyStyle();
}

ImFont* ImGuiLayer::Font(FontStyle style) const {
    return _host->GetFont(style == FontStyle::Bold ? ImGuiHost::Font::Bold
                                                   : ImGuiHost::Font::Regular);
}

void ImGuiLayer::BeginFrame(const FrameInput& input, bool hasGl) {
    ImGuiHost::FrameInput frame;
    frame.displaySize = ImVec2(input.displaySize.x, input.displaySize.y);
    frame.framebufferScale = ImVec2(input.framebufferScale.x, input.framebufferScale.y);
    frame.deltaTime = input.deltaTime;
    frame.mouse = ImVec2(input.mouse.x, input.mouse.y);
    // A press released within the same frame counts as held for it, so Dear ImGui sees the
    // release (and the click) in the next.
    frame.mouseDown = input.mouseDown || input.pressedAndReleased;
    _windows.clear();
    _host->BeginFrame(frame, hasGl);
}

// Position and size are those of Dear ImGui's current window, hence the call between its Begin and
// End.
void ImGuiLayer::NoteCurrentWindow() {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    _windows.emplace_back(pos.x, pos.y, size.x, size.y);
}

// The left and top edges count as inside, the right and bottom ones do not: a window at x 10 with
// width 100 takes 10 up to, but not including, 110.
bool ImGuiLayer::WantsPointer(const glm::vec2& p) const {
    for (const glm::vec4& w : _lastWindows)
        if (p.x >= w.x && p.y >= w.y && p.x < w.x + w.z && p.y < w.y + w.w) return true;
    return false;
}

void ImGuiLayer::EndFrame() {
    _wantsPointer = ImGui::GetIO().WantCaptureMouse;
    _lastWindows = _windows;
}

}  // namespace engine::ui::detail
