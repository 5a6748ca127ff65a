/*
 * Tests the log window and the debug overlay inside a UiWorld. Lines enter the window through the
 * static Write, through Add or from the engine's log, and are read back as stored lines,
 * categories and the lines left after filtering. Key events open and close the window. Overlay
 * drawers run during Overlay, so their buttons need a step that delivers the pointer event and
 * then an overlay pass that reads it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/LogWindow.h"
#include "tests/ui/UiWorld.h"

using engine::Color;
using engine::ui::DebugOverlay;
using engine::ui::LogWindow;
using ui_tests::UiWorld;

namespace {

const Color kGreen{0, 1, 0, 1};

TEST(LogWindowTest, KeepsTitledLinesWithTheirCategoryAndColour) {
    UiWorld tw;
    LogWindow& log = tw.Ui().GetLogWindow();
    // Neither Write nor Log::Info names a window, yet their lines must arrive in this world's
    // window in the order of the calls.
    LogWindow::Write("StartLevel", "Level_1", "Analytics", kGreen);
    LogWindow::Write("Init", "", "Analytics", kGreen);
    engine::Log::Info("Show Inter");
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].title, "StartLevel");
    EXPECT_EQ(log.Lines()[0].text, "Level_1");
    EXPECT_EQ(log.Lines()[0].category, "Analytics");
    EXPECT_EQ(log.Lines()[0].color, kGreen);
    EXPECT_EQ(log.Lines()[2].category, "Log");  // the engine's debug log feeds it
    EXPECT_EQ(log.Lines()[2].text, "Show Inter");
    // Two of the lines share a category, which is listed once.
    EXPECT_EQ(log.Categories(), (std::vector<std::string>{"Analytics", "Log"}));

    // Each of the three lines also leaves a trace event, including the one that came through the
    // engine's log.
    const auto traced = tw.Events("log_line");
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_EQ(traced[1].Find("title")->AsString(), "Init");
    EXPECT_EQ(traced[1].Find("category")->AsString(), "Analytics");

    log.SetCategoryShown("Analytics", false);
    ASSERT_EQ(log.ShownLines().size(), 1u);
    EXPECT_EQ(log.ShownLines()[0]->text, "Show Inter");
}

TEST(LogWindowTest, KeepsOnlyTheNewestLines) {
    UiWorld tw;
    LogWindow& log = tw.Ui().GetLogWindow();
    // The lines are numbered from 0 and ten more are added than fit, so 0 to 9 are dropped and the
    // oldest one left is 10.
    for (size_t i = 0; i < LogWindow::kMaxLines + 10; ++i)
        log.Add("Line", std::to_string(i), "Test", kGreen);
    ASSERT_EQ(log.Lines().size(), LogWindow::kMaxLines);
    EXPECT_EQ(log.Lines().front().text, "10");
    EXPECT_EQ(log.Lines().back().text, std::to_string(LogWindow::kMaxLines + 9));
}

TEST(LogWindowTest, HiddenByDefaultAndToggledByItsKey) {
    UiWorld tw;
    LogWindow& log = tw.Ui().GetLogWindow();
    EXPECT_FALSE(log.IsVisible());
    tw.Key("f1", true);
    EXPECT_TRUE(log.IsVisible());
    LogWindow::Write("Shown", "while open", "Test", kGreen);
    tw.Overlay();  // drawing the open window with its lines
    // The key going down toggles the window; letting it go must change nothing, or the window
    // would stay open just while the key is held.
    tw.Key("f1", false);
    EXPECT_TRUE(log.IsVisible());
    tw.Key("f1", true);
    EXPECT_FALSE(log.IsVisible());

    tw.Ui().SetLogWindowKey("l");
    tw.Key("l", true);
    EXPECT_TRUE(log.IsVisible());
}

TEST(DebugOverlayTest, ButtonsWorkOnlyInsideADrawerAndClickOnce) {
    UiWorld tw;
    ASSERT_TRUE(tw.LoadSceneText(
        R"({"objects": [{"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"id": 2, "name": "Under", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [600, 200]},
        {"type": "Image"}, {"type": "Button"}]}]}]})"));
    int underClicks = 0;
    // Under covers 300 x 100 pixels from the window's top left corner at half scale, so a press at
    // (50, 50) would reach it if the debug button did not take the pointer.
    tw.Find<engine::ui::Button>("Canvas/Under")->onClick.AddListener([&] { ++underClicks; });

    EXPECT_FALSE(DebugOverlay::Button(0, 0, 300, 100, "Outside", 40));
    int draws = 0, clicks = 0;
    const int id = DebugOverlay::AddDrawer([&] {
        ++draws;
        EXPECT_TRUE(DebugOverlay::IsDrawing());
        if (DebugOverlay::Button(0, 0, 300, 100, "No State", 40)) ++clicks;
    });
    // The step comes first so that the drawer sees the new pointer state when the overlay pass
    // runs it.
    auto frame = [&](void (UiWorld::*step)(float, float)) {
        (tw.*step)(50, 50);
        tw.Overlay();
    };
    tw.Step();
    tw.Overlay();  // the button's window exists from here on
    frame(&UiWorld::Press);
    frame(&UiWorld::Release);
    // A further frame without input shows that the click is not reported a second time.
    tw.Step();
    tw.Overlay();
    EXPECT_EQ(clicks, 1);
    // One run for each overlay pass so far: the first, the press, the release and the idle one.
    EXPECT_EQ(draws, 4);
    EXPECT_EQ(underClicks, 0);  // the debug button had the pointer, not the canvas below it

    DebugOverlay::RemoveDrawer(id);
    tw.Overlay();
    EXPECT_EQ(draws, 4);
}

}  // namespace
