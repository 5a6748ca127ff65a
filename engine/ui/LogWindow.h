#pragma once
// LogWindow: the in-game log window, a Dear ImGui window over the game listing lines with a
// title, a text, a category and a colour, newest at the bottom, with a filter per category.
// Hidden by default; the UiSystem's log key (F1 unless changed) shows and hides it. The engine's
// debug log (engine::Log) feeds it too, in the category "Log". It keeps the last kMaxLines lines.
// Every line written is also traced as `log_line` {title, text, category}.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine::ui {

struct LogLine {
    std::string title;
    std::string text;
    std::string category;
    Color color;
    int64_t frame = 0;
};

class LogWindow {
public:
    static constexpr size_t kMaxLines = 500;

    // Writes a line to the current world's log window (only traced without a UiSystem).
    static void Write(const std::string& title, const std::string& text,
                      const std::string& category, const Color& color = Color::White());
    // The current world's window, or nullptr.
    static LogWindow* Current();

    void Add(const std::string& title, const std::string& text, const std::string& category,
             const Color& color);
    const std::deque<LogLine>& Lines() const { return _lines; }
    void Clear() { _lines.clear(); }

    bool IsVisible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    void Toggle() { _visible = !_visible; }

    // Categories seen so far, in the order they first appeared; all are shown until hidden.
    const std::vector<std::string>& Categories() const { return _categories; }
    bool IsCategoryShown(const std::string& category) const;
    void SetCategoryShown(const std::string& category, bool shown);
    // Lines that pass the filter, oldest first.
    std::vector<const LogLine*> ShownLines() const;

    // Draws the window; only inside the interface's overlay pass (Dear ImGui frame).
    void Draw(float fontScale);

private:
    std::deque<LogLine> _lines;
    std::vector<std::string> _categories;
    std::map<std::string, bool> _hidden;
    bool _visible = false;
    bool _scrollToEnd = false;
};

}  // namespace engine::ui
