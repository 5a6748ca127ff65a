/*
 * Drives a button, a greyed button, a slider and a joystick area with pointer events at window
 * pixels, then checks the events they raise and the look they take on. Most tests share one scene
 * through WidgetWorld, which also counts the clicks on Play. The joystick's area fills the canvas
 * behind the other widgets, so whether it is held tells if a press got past them. The last test
 * loads a small scene of its own and counts the errors logged while it is drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiWorld.h"

using engine::ui::Button;
using engine::ui::FloatingJoystick;
using engine::ui::Image;
using engine::ui::Slider;
using engine::ui::Text;
using ui_tests::UiWorld;

namespace {

// A 540 x 960 window shows the 1080 x 1920 canvas at half scale. In window pixels:
// Play x 170..370, y 590..670; Greyed x 170..370, y 290..370; Volume x 70..470, y 765..795.
const char* kWidgets = R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": 2, "name": "Area", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Image", "color": [1, 1, 1, 0]},
       {"type": "FloatingJoystick", "background": 3, "handle": 4}],
     "children": [{"id": 3, "name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"}],
                   "children": [{"id": 4, "name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [120, 120]}, {"type": "Image"}]}]}]},
    {"id": 5, "name": "Play", "components": [
       {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [400, 160]},
       {"type": "Image", "color": "#3CB371", "cornerRadius": 40},
       {"type": "Button", "onClick": [{"object": 6, "component": "Text", "operation": "SetText", "args": ["Clicked"]}]}],
     "children": [{"id": 6, "name": "Label", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "Play", "font": "Bold", "fontSize": 72}]}]},
    {"id": 7, "name": "Greyed", "components": [
       {"type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [400, 160]},
       {"type": "Image"}, {"type": "Button", "interactable": false}]},
    {"id": 8, "name": "Volume", "components": [
       {"type": "RectTransform", "anchoredPosition": [0, -600], "sizeDelta": [800, 60]},
       {"type": "Image", "color": [0.2, 0.2, 0.2, 1]},
       {"type": "Slider", "value": 0.5, "fillImage": 9, "handle": 10,
        "onValueChanged": [{"object": 11, "component": "Text", "operation": "SetNumber"}]}],
     "children": [
       {"id": 9, "name": "Fill", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "fillMethod": "Horizontal"}]},
       {"id": 10, "name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]}, {"type": "Image"}]}]},
    {"id": 11, "name": "Readout", "components": [{"type": "RectTransform"}, {"type": "Text", "numberFormat": "{:.2f}"}]}]}
]})";

struct WidgetWorld : UiWorld {
    Button* play = nullptr;
    Text* label = nullptr;
    int clicks = 0;
    WidgetWorld() {
        // A gtest ASSERT cannot be used in a constructor, so a failed load just leaves the
        // pointers null. Each test that uses this world therefore checks play before anything
        // else.
        if (!LoadSceneText(kWidgets)) return;
        play = Find<Button>("Canvas/Play");
        label = Find<Text>("Canvas/Play/Label");
        // The listener keeps a pointer to this object, so a WidgetWorld must not be copied or
        // moved. It is added beside the scene's own onClick entry, and both run on a click.
        play->onClick.AddListener([this] { ++clicks; });
        Step();
    }
};

TEST(WidgetTest, ATapClicksOnceAndTheSceneListenerChangesTheLabel) {
    WidgetWorld tw;
    ASSERT_TRUE(tw.play);
    // The middle of Play: 300 units below the canvas centre are 150 pixels, and 480 + 150 = 630.
    tw.Tap(270, 630);
    EXPECT_EQ(tw.clicks, 1);
    EXPECT_EQ(tw.label->text, "Clicked");
    const auto clicks = tw.Events("ui_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Find("object")->AsString(), "Canvas/Play");
    EXPECT_FALSE(tw.Find<FloatingJoystick>("Canvas/Area")->IsHeld());  // the button took the press

    // Press and release are 160 pixels apart across and 60 down, with three steps between them.
    // The click depends on both being over the same button, not on a short or still press.
    tw.Press(200, 600);
    tw.Step(3);
    tw.Release(360, 660);  // still over the button
    EXPECT_EQ(tw.clicks, 2);
}

TEST(WidgetTest, PressedButtonShowsItUntilThePointerLeavesAndReleasingOutsideDoesNotClick) {
    WidgetWorld tw;
    ASSERT_TRUE(tw.play);
    auto* image = tw.Find<Image>("Canvas/Play");
    auto* rect = tw.Find<engine::ui::RectTransform>("Canvas/Play");
    tw.Press(270, 630);
    EXPECT_EQ(image->tint, tw.play->pressedColor);
    EXPECT_FLOAT_EQ(rect->visualScale, tw.play->pressedScale);
    // This point is over the joystick's area, above both buttons. The pointer is still down, so
    // the pressed look has to go when the pointer leaves and not wait for the release.
    tw.Drag(270, 100);
    EXPECT_EQ(image->tint, tw.play->normalColor);
    EXPECT_FLOAT_EQ(rect->visualScale, 1);
    tw.Release(270, 100);
    EXPECT_EQ(tw.clicks, 0);

    // A press that began elsewhere does not click on release over the button.
    tw.Press(270, 100);
    tw.Release(270, 630);
    EXPECT_EQ(tw.clicks, 0);
}

TEST(WidgetTest, ButtonThatIsNotInteractableCatchesThePressAndDoesNothing) {
    WidgetWorld tw;
    ASSERT_TRUE(tw.play);
    auto* greyed = tw.Find<Button>("Canvas/Greyed");
    int greyedClicks = 0;
    greyed->onClick.AddListener([&] { ++greyedClicks; });
    // The middle of Greyed. A button that cannot be used still stops the press from reaching the
    // joystick behind it.
    tw.Press(270, 330);
    EXPECT_FALSE(tw.Find<FloatingJoystick>("Canvas/Area")->IsHeld());
    tw.Release(270, 330);
    EXPECT_EQ(greyedClicks, 0);
    EXPECT_EQ(tw.Find<Image>("Canvas/Greyed")->tint, greyed->disabledColor);

    // The same listener and the same point now give a click, so the zero above came from the
    // interactable flag and not from a missed button.
    greyed->SetInteractable(true);
    tw.Tap(270, 330);
    EXPECT_EQ(greyedClicks, 1);
}

TEST(WidgetTest, SliderRaisesOneEventPerChange) {
    WidgetWorld tw;
    ASSERT_TRUE(tw.play);
    auto* slider = tw.Find<Slider>("Canvas/Volume");
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    // The value of 0.5 in the scene must have reached the fill without any change event.
    EXPECT_FLOAT_EQ(tw.Find<Image>("Canvas/Volume/Fill")->fillAmount, 0.5f);

    tw.Press(170, 780);  // a quarter along the track
    tw.Drag(170, 790);   // moves, but not along it
    tw.Drag(370, 780);
    tw.Release(370, 780);
    // The track runs from x 70 to 470, so 170 gives 100 / 400 = 0.25 and 370 gives 300 / 400 =
    // 0.75. The drag across the track and the release leave the value as it is and so add no
    // entry.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f}));
    // The scene's entry for SetNumber has no args, so it receives the slider's value, which the
    // label's format writes with two decimals.
    EXPECT_EQ(tw.Find<Text>("Canvas/Readout")->text, "0.75");
    EXPECT_FLOAT_EQ(tw.Find<Image>("Canvas/Volume/Fill")->fillAmount, 0.75f);
    // The handle follows the value through its anchor, which is a fraction of the track's width.
    EXPECT_FLOAT_EQ(tw.Find<engine::ui::RectTransform>("Canvas/Volume/Handle")->anchorMin.x, 0.75f);

    slider->SetValue(0.75f);  // the same value: no event
    slider->SetValue(4);      // clamped to the maximum
    // The value is 1 at this point, so lowering the maximum pulls it down to 0.5, and that counts
    // as a change with its own event. The call after it sets 0.1 silently, which is why 0.5 ends
    // the list.
    slider->SetMaxValue(0.5f);
    slider->SetValueWithoutNotify(0.1f);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f, 0.5f}));

    slider->maxValue = 10;
    slider->wholeNumbers = true;
    // Whole numbers turn 6.4 into 6. On a range of 0 to 10 that fills 6 / 10 = 0.6 of the image
    // once a step has run.
    slider->SetValue(6.4f);
    EXPECT_FLOAT_EQ(slider->value, 6);
    tw.Step();
    EXPECT_FLOAT_EQ(tw.Find<Image>("Canvas/Volume/Fill")->fillAmount, 0.6f);
}

TEST(WidgetTest, MissingSpriteIsReportedOnceNamingTheImage) {
    UiWorld tw;
    ASSERT_TRUE(tw.LoadSceneText(
        R"({"objects": [{"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"id": 2, "name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "ui/none.png"}]}]}]})"));
    std::vector<std::string> errors;
    const int id = engine::Log::AddListener([&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) errors.push_back(text);
    });
    // The image is drawn three times, so a report on every frame would leave three errors instead
    // of one.
    for (int i = 0; i < 3; ++i) {
        tw.Step();
        tw.Overlay();
    }
    // The listener refers to the local vector and must be gone before the vector is. Removing it
    // ahead of the ASSERT matters because a failed ASSERT returns from the test at once.
    engine::Log::RemoveListener(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Image on 'Icon'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("ui/none.png"), std::string::npos) << errors[0];
}

}  // namespace
