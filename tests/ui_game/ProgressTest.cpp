// The progress widgets: the fill bar and its caption, the stars, the stage markers, and the form
// that empties its bar on show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/ui_game/UiGameWorld.h"
#include "ui/ProgressBar.h"
#include "ui/StageDemoForm.h"
#include "ui/StageProgress.h"
#include "ui/StarsUI.h"

namespace {

using ui_game_tests::UiGameWorld;
using Strings = std::vector<std::string>;

// Demo refers to the same bar by id and starts inactive, so nothing touches the bar on its behalf
// before the test calls Show. The fill begins at 0.3, which lets the zero read after Init show
// that Init itself empties the bar.
const char* kBar = R"(
    {"id": 1, "name": "Bar", "components": [{"type": "ProgressBar", "bar": 2, "text": 3}],
     "children": [{"id": 2, "name": "Fill", "components": [{"type": "Image", "fillMethod": "Horizontal", "fillAmount": 0.3}]},
                  {"id": 3, "name": "Caption", "components": [{"type": "Text"}]}]},
    {"id": 4, "name": "Demo", "active": false, "components": [{"type": "StageDemoForm", "ProgressBar": 1}]})";

TEST(ProgressWidgets, TheBarFillsAndWritesItsCaption) {
    UiGameWorld w;
    w.Load(kBar);
    auto& bar = *w.Find<Zelvic::UI::ProgressBar>("Bar");
    // Both lambdas look the widget up again on each call, so every check reads the present state
    // and not a copy taken at the start.
    auto fill = [&] { return w.Find<engine::ui::Image>("Bar/Fill")->fillAmount; };
    auto caption = [&] { return w.Find<engine::ui::Text>("Bar/Caption")->text; };
    bar.Init();
    EXPECT_EQ(fill(), 0.0f);
    EXPECT_EQ(caption(), "0 %");

    // The captions hold at most seven significant digits and no trailing zeros: 1/3 is written as
    // 33.33334, 0.125 as 12.5 and 1.0 as plain 100.
    const std::pair<float, const char*> fractions[] = {
        {0.5f, "50 %"}, {0.125f, "12.5 %"}, {1.0f, "100 %"},         {0.3f, "30 %"},
        {0.07f, "7 %"}, {0.001f, "0.1 %"},  {1 / 3.0f, "33.33334 %"}};
    for (const auto& [p, text] : fractions) {
        bar.SetProgress(p);
        EXPECT_FLOAT_EQ(fill(), p);
        EXPECT_EQ(caption(), text);
    }
    // With two arguments the fill is their ratio, 3 / 4 = 0.75, while the caption's {0} is the
    // first argument as given and {1} the second.
    bar.SetProgress(3, 4);
    EXPECT_FLOAT_EQ(fill(), 0.75f);
    EXPECT_EQ(caption(), "3 %") << "the default format shows only the current count";
    bar.format = "{0} / {1}";
    bar.SetProgress(3, 4);
    EXPECT_EQ(caption(), "3 / 4");
    // The ratio would divide by zero here, so the caption must stay at the last accepted pair.
    bar.SetProgress(1, 0);
    EXPECT_EQ(caption(), "3 / 4") << "a count of zero is refused";

    w.Find<StageDemoForm>("Demo")->Show();
    EXPECT_EQ(fill(), 0.0f) << "the demo form empties its bar whenever it is shown";
}

TEST(ProgressWidgets, StarsAreWonUpToTheCount) {
    UiGameWorld w;
    w.Load(R"({"id": 1, "name": "Stars", "components": [{"type": "StarsUI", "stars": [2, 3, 4],
                  "starIcon": "icons/star.png", "starBackgroundIcon": "icons/star_empty.png"}],
                "children": [{"id": 2, "name": "A", "components": [{"type": "Image"}]},
                             {"id": 3, "name": "B", "components": [{"type": "Image"}]},
                             {"id": 4, "name": "C", "components": [{"type": "Image"}]}]})");
    auto& stars = *w.Find<Zelvic::UI::StarsUI>("Stars");
    // Counts outside the row are clamped: -1 lights none and 5 lights all three. The 0 comes after
    // a 2, so SetCount has to put out stars that were already lit as well as light new ones.
    const std::pair<int, const char*> cases[] = {
        {2, "**-"}, {0, "---"}, {-1, "---"}, {5, "***"}, {3, "***"}};
    for (const auto& [count, expected] : cases) {
        stars.SetCount(count);
        std::string got;
        // Whatever is not the won icon counts as '-', so this tells lit stars from unlit ones but
        // does not check which background icon is shown.
        for (const char* name : {"Stars/A", "Stars/B", "Stars/C"})
            got += w.Find<engine::ui::Image>(name)->sprite.path == "icons/star.png" ? '*' : '-';
        EXPECT_EQ(got, expected) << count;
    }
}

// Builds a scene of three stages before each test. progress points into the world w, so it must
// not be used after that scene is gone.
class StageProgressTest : public testing::Test {
protected:
    void SetUp() override {
        std::string stages, markers;
        for (int i = 0; i < 3; ++i) {
            // The same number serves as the marker's object id and as the stage's image reference;
            // ids 10 to 12 stay clear of the parent's id 1.
            const std::string id = std::to_string(10 + i);
            stages +=
                std::string(i ? "," : "") + R"({"image": )" + id +
                R"(, "inactiveSprite": "i.png", "inProgressSprite": "p.png", "doneSprite": "d.png"})";
            markers += std::string(i ? "," : "") + R"({"id": )" + id + R"(, "name": "S)" +
                       std::to_string(i) + R"(", "components": [{"type": "Image"}]})";
        }
        w.Load(
            R"({"id": 1, "name": "Stages", "components": [{"type": "StageProgress", "stages": [)" +
            stages + R"(]}], "children": [)" + markers + "]}");
        progress = w.Find<StageProgress>("Stages");
    }
    // Each marker as i (inactive), p (in progress) or d (done).
    std::string Markers() {
        // Each sprite path starts with the letter of its state, so "p.png" adds a p. New sprite
        // names in SetUp must keep distinct first letters.
        std::string out;
        for (const char* name : {"Stages/S0", "Stages/S1", "Stages/S2"})
            out += w.Find<engine::ui::Image>(name)->sprite.path[0];
        return out;
    }

    UiGameWorld w;
    StageProgress* progress = nullptr;
};

TEST_F(StageProgressTest, StagesWalkFromInactiveThroughInProgressToDone) {
    progress->Init();
    EXPECT_EQ(Markers(), "pii");
    // Stage numbers count from one: EndStage(1) marks S0 done and puts S1 in progress.
    progress->EndStage(1);
    EXPECT_EQ(Markers(), "dpi");
    progress->EndStage(2);
    EXPECT_EQ(Markers(), "ddp");
    progress->EndStage(3);
    EXPECT_EQ(Markers(), "ddd") << "the last stage is done and nothing follows";
    progress->EndStage(4);
    progress->EndStage(0);
    progress->EndStage(-2);
    EXPECT_EQ(Markers(), "ddd") << "numbers outside the stages do nothing";
}

TEST_F(StageProgressTest, EndStageTouchesOnlyTheTwoStagesItNames) {
    progress->Reset();
    // EndStage(2) finishes S1 and starts S2 but does not complete the stages before it, so S0
    // keeps the p it had after Reset.
    progress->EndStage(2);
    EXPECT_EQ(Markers(), "pdp");
}

TEST(StageProgressContent, AStageOfTheWrongShapeIsAContentErrorNamingThePlace) {
    UiGameWorld w;
    // The member name is misspelt on purpose. The message has to carry both the list's name and
    // the unknown member, so that an author can find the place in the scene.
    const std::string error = w.LoadSceneTextError(R"({"objects": [
        {"id": 1, "name": "Stages", "components": [{"type": "StageProgress",
           "stages": [{"image": 1, "doneSprit": "d.png"}]}]}]})");
    EXPECT_NE(error.find("stages"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown member \"doneSprit\""), std::string::npos) << error;
}

}  // namespace
