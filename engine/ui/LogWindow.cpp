/*
 * Stores log lines and draws them in a Dear ImGui window with a checkbox for each category. Write
 * passes a line to the current UiSystem's window through Add, or just traces it when there is no
 * such system. Add stores, trims and traces; Draw later reads the lines through ShownLines, so the
 * filter affects what is displayed and not what is kept. The scroll flag carries over from Add to
 * the next Draw that reaches the list.
 */
#include "engine/ui/LogWindow.h"

#include <algorithm>

#include <imgui.h>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/ImGuiLayer.h"

namespace engine::ui {

namespace {
constexpr float kWidthShare = 0.92f;  // of the window
constexpr float kHeightShare = 0.45f;
constexpr float kMargin = 0.04f;

void TraceLine(const std::string& title, const std::string& text, const std::string& category) {
    Trace::Event("log_line",
                 Value::MakeObject({{"title", title}, {"text", text}, {"category", category}}));
}
}  // namespace

void LogWindow::Write(const std::string& title, const std::string& text,
                      const std::string& category, const Color& color) {
    if (LogWindow* window = Current()) {
        window->Add(title, text, category, color);
        return;
    }
    TraceLine(title, text, category);
}

LogWindow* LogWindow::Current() {
    UiSystem* system = UiSystem::Current();
    return system ? &system->GetLogWindow() : nullptr;
}

void LogWindow::Add(const std::string& title, const std::string& text, const std::string& category,
                    const Color& color) {
    // Without a current world there is no frame to ask for, and the line is stamped 0.
    LogLine line{title, text, category, color, World::Current() ? Time::FrameIndex() : 0};
    _lines.push_back(std::move(line));
    while (_lines.size() > kMaxLines) _lines.pop_front();
    // A category is listed once, at its first line, and stays listed after its lines are trimmed
    // or cleared.
    if (std::find(_categories.begin(), _categories.end(), category) == _categories.end())
        _categories.push_back(category);
    _scrollToEnd = true;
    TraceLine(title, text, category);
}

bool LogWindow::IsCategoryShown(const std::string& category) const {
    // The map holds only categories that were switched at some point; one with no entry counts as
    // shown.
    auto it = _hidden.find(category);
    return it == _hidden.end() || !it->second;
}

void LogWindow::SetCategoryShown(const std::string& category, bool shown) {
    _hidden[category] = !shown;
}

// The pointers lead into `_lines`, so they hold only until lines are dropped or cleared.
std::vector<const LogLine*> LogWindow::ShownLines() const {
    std::vector<const LogLine*> out;
    for (const LogLine& line : _lines)
        if (IsCategoryShown(line.category)) out.push_back(&line);
    return out;
}

void LogWindow::Draw(float fontScale) {
    if (!_visible) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The position and size apply only when the window appears, so the player can move and resize
    // it while it is open.
    ImGui::SetNextWindowPos(ImVec2(display.x * kMargin, display.y * kMargin), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(display.x * kWidthShare, display.y * kHeightShare),
                             ImGuiCond_Appearing);
    bool open = true;
    if (!ImGui::Begin("Log", &open, ImGuiWindowFlags_NoCollapse)) {
        // Dear ImGui wants End for every Begin, even when Begin returns false because nothing of
        // the window shows.
        ImGui::End();
        _visible = open;
        return;
    }
    if (UiSystem* system = UiSystem::Current()) system->ImGui()->NoteCurrentWindow();
    ImGui::SetWindowFontScale(fontScale);
    for (const std::string& category : _categories) {
        bool shown = IsCategoryShown(category);
        if (ImGui::Checkbox(category.c_str(), &shown)) SetCategoryShown(category, shown);
        // Keeps the next checkbox, and after the last one the Clear button, on the same row.
        ImGui::SameLine();
    }
    // Clearing comes before ShownLines is called, so the loop below holds no pointers to removed
    // lines.
    if (ImGui::Button("Clear")) Clear();
    ImGui::Separator();
    // A child window's text takes its parent's scale. Lines wrap: a phone's window is narrow.
    ImGui::BeginChild("lines", ImVec2(0, 0), false);
    for (const LogLine* line : ShownLines()) {
        // Alpha is kept at 0.3 or more so that a line with a transparent colour can still be read.
        const ImVec4 colour(line->color.r, line->color.g, line->color.b,
                            std::max(line->color.a, 0.3f));
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        if (line->text.empty()) {
            ImGui::TextWrapped("[%s] %s", line->category.c_str(), line->title.c_str());
        } else {
            ImGui::TextWrapped("[%s] %s: %s", line->category.c_str(), line->title.c_str(),
                               line->text.c_str());
        }
        ImGui::PopStyleColor();
    }
    // The cursor is now past the last line, so aligning it with the bottom edge brings the newest
    // line into view.
    if (_scrollToEnd) ImGui::SetScrollHereY(1.0f);
    _scrollToEnd = false;
    ImGui::EndChild();
    ImGui::End();
    // Begin sets `open` to false when the close button is pressed, which hides the window from the
    // next frame on.
    _visible = open;
}

}  // namespace engine::ui
