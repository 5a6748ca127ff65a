// The tutorial: which item plays when, what a pass records, and the items' animations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameC.h"
#include "save/SLS.h"
#include "tests/ui_game/UiGameWorld.h"
#include "ui/tutorial/TutorialController.h"
#include "ui/tutorial/Tutorial_TypeText.h"

namespace {

using ui_game_tests::UiGameWorld;

// The order of tutorialItems matters: Hold is listed first and is the one a level start plays, so
// the test of Tap has to call Play itself.
const char* kTutorial = R"(
    {"id": 1, "name": "Tutorial", "components": [{"type": "TutorialController", "tutorialItems": [10, 20]}],
     "children": [
       {"id": 10, "name": "Hold", "components": [
          {"type": "Tutorial_HoldToMove", "hand": 11, "moveTime": 1.0, "pressTime": 0.25, "interval": 0.5}],
        "children": [{"id": 11, "name": "Hand", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
       {"id": 20, "name": "Tap", "components": [
          {"type": "Tutorial_TapToPlay", "hand": 21, "circle": 22, "moveTime": 0.5, "interval": 0.5}],
        "children": [{"id": 21, "name": "Hand", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                     {"id": 22, "name": "Ring", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})";

class TutorialTest : public testing::Test {
protected:
    // The first frame runs at the default step, and only then is the step changed. From here eight
    // frames make one second.
    void LoadTutorial() {
        w.Load(kTutorial);
        w.Step();
        w.SetFrameTime(0.125);  // an exact binary step, so the animation's key times fall on frames
    }
    bool Shown(const std::string& path) { return w.FindAny(path)->ActiveSelf(); }
    engine::ui::RectTransform& Rect(const std::string& path) {
        return *w.Find<engine::ui::RectTransform>(path);
    }
    // Reads x alone, which is enough for the hands as long as they are scaled evenly on both axes.
    float Scale(const std::string& path) { return Rect(path).GetTransform().LocalScale().x; }

    UiGameWorld w;
};

TEST_F(TutorialTest, TheFirstItemPlaysAtEveryLevelStartAndHidesOnRequest) {
    LoadTutorial();
    EXPECT_FALSE(Shown("Tutorial/Hold"));
    EXPECT_FALSE(Shown("Tutorial/Tap"));
    auto& controller = *w.Find<Zelvic::UI::TutorialController>("Tutorial");
    int closes = 0;
    w.Find<Zelvic::UI::UIBehaviour>("Tutorial/Hold")->OnClose.Subscribe([&](auto*) { ++closes; });
    // Levels 2 and 7 show that the item is not kept for the first level.
    for (int level : {1, 2, 7}) {
        GameC::OnLevelStart.Raise(level);
        EXPECT_TRUE(Shown("Tutorial/Hold")) << level;
        EXPECT_FALSE(Shown("Tutorial/Tap")) << "later items are never played";
        // A few frames put the animation under way, so that HideTutorial is tried on a running
        // item and not on one that has just started.
        w.Step(3);
        controller.HideTutorial();
        EXPECT_FALSE(Shown("Tutorial/Hold"));
    }
    EXPECT_EQ(closes, 0);
}

TEST_F(TutorialTest, APassIsRecordedAndSavedAtOnceAtTheFirstLevelEndOfTheRunOnly) {
    LoadTutorial();
    // Value() gives access to the stored list itself, so the two entries are put in place without
    // going through SetValue.
    SLS::Data().TutorialData.Passed.Value() = {0, 0};  // two earlier runs
    // The first end is a loss and is recorded all the same. The win after it adds nothing, so the
    // list grows from two entries to three and not to four.
    GameC::OnLevelEnd.Raise(false);
    GameC::OnLevelEnd.Raise(true);
    EXPECT_EQ(SLS::Data().TutorialData.Passed.Value(), (std::vector<int>{0, 0, 0}));
    EXPECT_NE(w.Prefs().GetString("Data").find(R"("Passed":{"Value":[0,0,0]})"), std::string::npos)
        << w.Prefs().GetString("Data");
}

TEST_F(TutorialTest, TheHoldHandPressesSlidesBothWaysAndLetsGoEachCycle) {
    LoadTutorial();
    GameC::OnLevelStart.Raise(1);
    // Cycle: press 0.25, slides 0.5 + 1.0 + 0.5, release 0.25, rest 0.5: 3 s.
    struct Key {
        int frame;  // of 0.125 s since the start
        float pivotX;
        float scale;
    } keys[] = {{2, 0.5f, 0.8f},  {6, 0.0f, 0.8f},  {10, 0.5f, 0.8f}, {14, 1.0f, 0.8f},
                {18, 0.5f, 0.8f}, {20, 0.5f, 1.0f}, {24, 0.5f, 1.0f}, {26, 0.5f, 0.8f}};
    // At eight frames a second, frame 2 is 0.25 s, the end of the press, and frame 14 is 1.75 s,
    // the end of the long slide. A cycle is 24 frames, so frame 26 is the end of the second
    // cycle's press.
    int frame = 0;
    for (const Key& k : keys) {
        // The frames in the table count from the start, so only the difference is stepped. The
        // rows must stay in rising order.
        w.Step(k.frame - frame);
        frame = k.frame;
        SCOPED_TRACE("frame " + std::to_string(k.frame));
        EXPECT_NEAR(Rect("Tutorial/Hold/Hand").pivot.x, k.pivotX, 1e-4);
        EXPECT_NEAR(Rect("Tutorial/Hold/Hand").pivot.y, 0.5f, 1e-6);
        EXPECT_NEAR(Scale("Tutorial/Hold/Hand"), k.scale, 1e-4);
    }
}

TEST_F(TutorialTest, APlayWhilePlayingRestartsTheItemInsteadOfRunningTwoCycles) {
    LoadTutorial();
    auto* hold = w.Find<Zelvic::UI::TutorialItem>("Tutorial/Hold");
    hold->Play();
    w.Step(8);     // halfway along the long slide
    // The hand is pressed and away from the centre at this point. The pivot of 0.5 expected two
    // frames later therefore needs the restart to centre it again, and a leftover first chain
    // would pull it off the later keys.
    hold->Play();  // the restart button, or a level change before the first press
    // The keys of a fresh cycle, counted from the second Play: one chain moves the hand.
    struct Key {
        int frame;
        float pivotX;
        float scale;
    } keys[] = {{2, 0.5f, 0.8f},  {6, 0.0f, 0.8f},  {10, 0.5f, 0.8f}, {14, 1.0f, 0.8f},
                {18, 0.5f, 0.8f}, {20, 0.5f, 1.0f}, {24, 0.5f, 1.0f}};
    int frame = 0;
    for (const Key& k : keys) {
        w.Step(k.frame - frame);
        frame = k.frame;
        SCOPED_TRACE("frame " + std::to_string(k.frame));
        EXPECT_NEAR(Rect("Tutorial/Hold/Hand").pivot.x, k.pivotX, 1e-4);
        EXPECT_NEAR(Scale("Tutorial/Hold/Hand"), k.scale, 1e-4);
    }
}

TEST_F(TutorialTest, HidingAnItemEndsItsAnimationAndTheNextPlayStartsAfresh) {
    LoadTutorial();
    auto& controller = *w.Find<Zelvic::UI::TutorialController>("Tutorial");
    GameC::OnLevelStart.Raise(1);
    w.Step(8);  // halfway along a slide
    controller.HideTutorial();
    // Read after the hide and compared exactly, without a tolerance, because an animation still
    // running would change the pivot within the next eight frames.
    const float pivot = Rect("Tutorial/Hold/Hand").pivot.x;
    w.Step(8);
    EXPECT_EQ(Rect("Tutorial/Hold/Hand").pivot.x, pivot);
    GameC::OnLevelStart.Raise(2);
    w.Step(2);
    EXPECT_NEAR(Scale("Tutorial/Hold/Hand"), 0.8f, 1e-4)
        << "the press, from the scale it was left at";
}

TEST_F(TutorialTest, TheTapRingFlashesWhileTheHandIsPressedDeepest) {
    LoadTutorial();
    auto* tap = w.Find<Zelvic::UI::TutorialItem>("Tutorial/Tap");
    // Painted red and opaque beforehand, so that white and clear after Play can only be Play's own
    // doing.
    w.Find<engine::ui::Image>("Tutorial/Tap/Ring")->SetColor(engine::Color{1, 0, 0, 1});
    tap->Play();
    auto ring = [&] { return w.Find<engine::ui::Image>("Tutorial/Tap/Ring")->color; };
    EXPECT_EQ(ring().g, 1.0f) << "white";
    EXPECT_EQ(ring().a, 0.0f) << "and clear";
    // moveTime 0.5: the hand reaches 0.9 at 0.5 s and is back at 1.0 s; the ring waits
    // 0.325 s, then peaks 0.175 s later, at 0.5 s.
    w.Step(2);
    // Two frames are 0.25 s, still inside the ring's wait of 0.325 s.
    EXPECT_EQ(ring().a, 0.0f);
    w.Step(2);
    EXPECT_NEAR(Scale("Tutorial/Tap/Hand"), 0.9f, 1e-4);
    // The bound is loose: it asks for a clearly visible ring at the deepest press and does not fix
    // the height of its peak.
    EXPECT_GT(ring().a, 0.6f);
    w.Step(4);
    EXPECT_NEAR(Scale("Tutorial/Tap/Hand"), 1.0f, 1e-4);
    EXPECT_NEAR(ring().a, 0.0f, 1e-4);
}

TEST(TutorialTypeText, TheCaptionTypesOneCharacterPerPeriod) {
    UiGameWorld w;
    w.Load(
        R"({"id": 1, "name": "Type", "components": [{"type": "Tutorial_TypeText", "text": 2, "time": 0.3,
                  "timeType": "FullTime"}],
                "children": [{"id": 2, "name": "Label", "components": [{"type": "Text", "text": "Go!"}]}]})");
    w.SetFrameTime(0.05);
    auto& item = *w.Find<Zelvic::UI::Tutorial_TypeText>("Type");
    auto label = [&] { return w.Find<engine::ui::Text>("Type/Label")->text; };
    // The index is the number of frames since Play. FullTime spreads 0.3 s over the three
    // characters of "Go!", 0.1 s or two frames each, so they appear at frames 2, 4 and 6.
    const char* typed[] = {"", "", "G", "G", "Go", "Go", "Go!", "Go!"};
    for (int round = 0; round < 2; ++round) {  // a second play starts from the full text again
        item.Play();
        for (int f = 0; f < 8; ++f) {
            EXPECT_EQ(label(), typed[f]) << "round " << round << ", after " << f << " frames";
            w.Step();
        }
    }
    item.Play();
    w.Step(3);
    // An assertion, because the replay below proves something only if the label is part-typed when
    // it begins.
    ASSERT_EQ(label(), "G");
    item.Play();  // played again part-way: the whole text is typed, not the "G" on show
    w.Step(6);
    EXPECT_EQ(label(), "Go!");
    item.timeType = Zelvic::UI::Tutorial_TypeText::TimeType::TimeForEachChar;
    // Two frames are now the delay of one character. Under FullTime the same 0.1 s would cover the
    // whole text, and more than "G" would be on show.
    item.time = 0.1f;
    item.Play();
    w.Step(2);
    EXPECT_EQ(label(), "G") << "time is then the delay of each character";
}

}  // namespace
