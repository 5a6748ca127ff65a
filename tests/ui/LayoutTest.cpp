/*
 * Checks the interface's layout from plain arithmetic up to what a pointer hits. The first two
 * tests call the scale and placement functions directly with numbers. The next two load one shared
 * scene into a fresh UiWorld for each window size, so the corners of an element and the area that
 * answers to the pointer are tested against the same layout. The last test builds its objects by
 * hand and follows which graphics a RectTransform reports as their state changes.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiWorld.h"

using engine::ui::Canvas;
using engine::ui::RectTransform;
using ui_tests::UiWorld;

namespace {

TEST(LayoutTest, CanvasScalesItsReferenceResolutionToTheWindow) {
    struct Row {
        glm::vec2 window;
        float match;
        float scale;
    };
    // A match of 0 takes the width ratio and a match of 1 the height ratio. At 960 x 540 these are
    // 960 / 1080 = 0.889 and 540 / 1920 = 0.281. Their product is 0.25, whose square root is the
    // 0.5 expected at match 0.5; an arithmetic mean would give 0.585.
    const Row rows[] = {
        {{540, 960}, 0.5f, 0.5f},           {{1080, 1920}, 0.5f, 1.0f},
        {{960, 540}, 0.0f, 960.0f / 1080},  {{960, 540}, 1.0f, 540.0f / 1920},
        {{960, 540}, 0.5f, 0.5f},  // the geometric mean of the two
        {{720, 1920}, 0.0f, 720.0f / 1080},
    };
    Canvas canvas;
    for (const auto& row : rows) {
        canvas.matchWidthOrHeight = row.match;
        EXPECT_NEAR(canvas.ScaleFactorFor(row.window), row.scale, 1e-5f)
            << row.window.x << "x" << row.window.y;
    }
}

TEST(LayoutTest, AnchorsPivotAndSizePlaceAChildInItsParent) {
    using engine::ui::PlaceInParent;
    using engine::ui::Rect;
    using engine::ui::RectSettings;
    // Lower left corner, then size: x runs from -50 to 50 and y from -100 to 100, so the parent's
    // centre is the origin and y grows upwards.
    const Rect parent{{-50, -100}, {100, 200}};
    struct Row {
        RectSettings child;
        glm::vec2 pivotPosition;
        glm::vec2 size;
    };
    // The child's fields are anchorMin, anchorMax, anchoredPosition, sizeDelta and pivot. The size
    // is the anchor span times the parent's size plus sizeDelta, as in 100 - 10 = 90 by 200 - 20 =
    // 180 for the second row. In the last row the anchors span x -25 to 25, so the left pivot lies
    // at -25 + 10 = -15.
    const Row rows[] = {
        {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {0.5f, 0.5f}}, {0, 0}, {40, 20}},
        {{{0, 0}, {1, 1}, {0, 0}, {-10, -20}, {0.5f, 0.5f}},
         {0, 0},
         {90, 180}},                                                         // stretched, inset
        {{{1, 0}, {1, 0}, {-5, 5}, {30, 30}, {1, 0}}, {45, -95}, {30, 30}},  // lower right corner
        {{{0, 1}, {1, 1}, {0, 0}, {0, 40}, {0.5f, 1}},
         {0, 100},
         {100, 40}},  // a bar across the top
        {{{0.25f, 0}, {0.75f, 0.5f}, {10, 0}, {0, 0}, {0, 0}},
         {-15, -100},
         {50, 100}},  // pivot at its corner
    };
    for (const auto& row : rows) {
        const auto place = PlaceInParent(parent, row.child);
        EXPECT_NEAR(place.pivotPosition.x, row.pivotPosition.x, 1e-4f);
        EXPECT_NEAR(place.pivotPosition.y, row.pivotPosition.y, 1e-4f);
        EXPECT_EQ(place.size, row.size);
    }
}

// Centre names neither anchors nor pivot, yet the expected boxes need it in the middle of the
// canvas, so the defaults are tested too. Its scale of 2 also applies to Inner, which is 150 - 10
// by 75 - 10 units before scaling and 280 x 130 after.
const char* kLayout = R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": 2, "name": "TopBar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
       "pivot": [0.5, 1], "sizeDelta": [0, 200]}]},
    {"id": 3, "name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
       "pivot": [1, 0], "anchoredPosition": [-40, 40], "sizeDelta": [200, 100]},
       {"type": "Image"}, {"type": "Button"}]},
    {"id": 4, "name": "Centre", "scale": [2, 2, 1], "components": [{"type": "RectTransform", "sizeDelta": [150, 75]}],
     "children": [
       {"id": 5, "name": "Inner", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "sizeDelta": [-10, -10]}, {"type": "Image"}, {"type": "Button"}]}]}]}
]})";

// Window corners as (left, top, right, bottom).
glm::vec4 Box(RectTransform& rect) {
    // The first corner is the lower left and the third the upper right. Window y grows downwards,
    // so the upper corner has the smaller y and supplies the top.
    const auto c = rect.WindowCorners();
    return {c[0].x, c[2].y, c[2].x, c[0].y};
}

void ExpectBox(RectTransform& rect, const glm::vec4& expected) {
    const glm::vec4 box = Box(rect);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(box[i], expected[i], 1e-3f) << rect.GetObject().Name() << " side " << i;
}

TEST(LayoutTest, ElementsLandWhereTheirAnchorsSayAtEveryWindowSize) {
    struct Size {
        int width, height;
        glm::vec4 topBar, corner, inner;
    };
    // Corner in the first row: its right edge is 1080 - 40 = 1040 units, or 520 pixels, and its
    // lower edge is 40 units, or 20 pixels, above the window's bottom at 960, which gives 940. The
    // size of 200 x 100 units becomes 100 x 50 pixels.
    const Size sizes[] = {
        // Portrait at half the reference: canvas units are half pixels.
        {540, 960, {0, 0, 540, 100}, {420, 890, 520, 940}, {200, 447.5f, 340, 512.5f}},
        {1080, 1920, {0, 0, 1080, 200}, {840, 1780, 1040, 1880}, {400, 895, 680, 1025}},
        // Landscape: the canvas is 1920 x 1080 units at half scale.
        {960, 540, {0, 0, 960, 100}, {840, 470, 940, 520}, {410, 237.5f, 550, 302.5f}},
    };
    for (const auto& s : sizes) {
        // The constructor sets the screen size before the scene is loaded, and the destructor
        // restores it before the next row. No step runs in between, so the boxes must be right
        // straight after loading.
        UiWorld tw(s.width, s.height);
        ASSERT_TRUE(tw.LoadSceneText(kLayout));
        ExpectBox(*tw.Find<RectTransform>("Canvas/TopBar"), s.topBar);
        ExpectBox(*tw.Find<RectTransform>("Canvas/Corner"), s.corner);
        ExpectBox(*tw.Find<RectTransform>("Canvas/Centre/Inner"), s.inner);
    }
}

TEST(LayoutTest, HitTestingFindsTheButtonUnderThePointerAtEachSize) {
    struct Probe {
        glm::vec2 point;
        const char* button;  // "" for none
    };
    struct Size {
        int width, height;
        std::vector<Probe> probes;
    };
    // Most probes sit about a pixel inside or outside an edge of the boxes in the test above, such
    // as x 421 and 419 around Corner's left edge at 420. The point (270, 50) lies on TopBar, which
    // has no graphic or button and so must give nothing.
    const Size sizes[] = {
        {540,
         960,
         {{{421, 891}, "Corner"},
          {{519, 939}, "Corner"},
          {{419, 891}, ""},
          {{521, 939}, ""},
          {{201, 448}, "Inner"},
          {{199, 448}, ""},
          {{270, 480}, "Inner"},
          {{270, 50}, ""}}},
        {960,
         540,
         {{{841, 471}, "Corner"}, {{839, 471}, ""}, {{480, 270}, "Inner"}, {{409, 270}, ""}}},
    };
    for (const auto& s : sizes) {
        UiWorld tw(s.width, s.height);
        ASSERT_TRUE(tw.LoadSceneText(kLayout));
        for (const auto& probe : s.probes) {
            engine::Behaviour* hit = tw.Ui().HandlerAt(probe.point);
            // A null handler becomes an empty name, which is how a probe says that no button is
            // expected.
            const std::string name = hit ? hit->GetObject().Name() : "";
            EXPECT_EQ(name, probe.button)
                << s.width << "x" << s.height << " at " << probe.point.x << "," << probe.point.y;
        }
    }
}

}  // namespace

// Drawing reads an element's Image and Text from its RectTransform: what it holds must follow the
// graphics as they are added, enabled, disabled, deactivated and removed, in any order.
TEST(LayoutTest, ARectTransformKnowsItsLiveImageAndText) {
    using engine::ui::Image;
    using engine::ui::Text;
    UiWorld tw;
    struct Case {
        const char* name;
        bool imageFirst;  // the Image is added before the RectTransform
    };
    for (const Case c : {Case{"rect first", false}, Case{"image first", true}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& element = tw.Create(c.name);
        // With the Image already on the object, the RectTransform cannot learn of it from a later
        // addition and has to find it when it is added itself.
        Image* image = c.imageFirst ? element.AddComponent<Image>() : nullptr;
        auto* rect = element.AddComponent<RectTransform>();
        if (!image) image = element.AddComponent<Image>();
        EXPECT_EQ(rect->DrawnImage(), image);
        EXPECT_EQ(rect->DrawnText(), nullptr);
        auto* text = element.AddComponent<Text>();
        EXPECT_EQ(rect->DrawnText(), text);

        image->SetEnabled(false);
        EXPECT_EQ(rect->DrawnImage(), nullptr) << "disabled";
        image->SetEnabled(true);
        EXPECT_EQ(rect->DrawnImage(), image);
        // Switching the object off leaves the components' own enabled flags alone, so a single
        // SetActive(true) must bring back both graphics.
        element.SetActive(false);
        EXPECT_EQ(rect->DrawnImage(), nullptr) << "inactive";
        EXPECT_EQ(rect->DrawnText(), nullptr) << "inactive";
        element.SetActive(true);
        EXPECT_EQ(rect->DrawnImage(), image);
        EXPECT_EQ(rect->DrawnText(), text);

        auto* second = element.AddComponent<Image>();
        EXPECT_EQ(rect->DrawnImage(), image) << "the first stays";
        // No step runs before the next check, so the removal and the switch to the second Image
        // have to happen within this call.
        element.RemoveComponentImmediate(image);
        EXPECT_EQ(rect->DrawnImage(), second) << "another live image takes its place";
        element.RemoveComponentImmediate(text);
        EXPECT_EQ(rect->DrawnText(), nullptr);
    }
}
