// The game states of the screen state machine, on the boot scene with a stage-progress form.

#include <gtest/gtest.h>

#include "engine/core/InputEvent.h"
#include "engine/ui/Image.h"
#include "game/EndOfGame.h"
#include "game/LoseState.h"
#include "game/StageDemoState.h"
#include "game/StartNewGame.h"
#include "game/WinState.h"
#include "player/InputController.h"
#include "save/SLS.h"
#include "services/AnalyticsHelper.h"
#include "tests/game/BootWorld.h"
#include "ui/StageProgress.h"

namespace {

// Boots the game and adds a form of three stages whose sprite paths tell inactive, in progress and
// done apart. The state machine is static and outlives a test's world, so it is reset on both
// sides of each test.
class GameStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        State::ResetMachine();
        world.BootToFirstLevel();
        engine::SceneObject& form = world.Create("StageProgress");
        progress = form.AddComponent<StageProgress>();
        for (int i = 0; i < 3; ++i) {
            auto* image = world.Create("Stage" + std::to_string(i), &form.GetTransform())
                              .AddComponent<engine::ui::Image>();
            StageProgress::Stage stage;
            stage.image = image;
            stage.inactiveSprite = engine::ui::Sprite("off.png");
            stage.inProgressSprite = engine::ui::Sprite("now.png");
            stage.doneSprite = engine::ui::Sprite("done.png");
            progress->stages.push_back(stage);
        }
        input = InputController::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `input`
        // without a check.
        ASSERT_NE(input, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the current state is dropped while the
    // world it worked on still exists.
    void TearDown() override { State::ResetMachine(); }

    // Press and release arrive in the same frame at the same point, so the press neither lasts nor
    // travels.
    void Tap() {
        engine::InputEvent down, up;
        down.type = engine::InputEvent::Type::PointerDown;
        up.type = engine::InputEvent::Type::PointerUp;
        down.x = up.x = 270;
        down.y = up.y = 480;
        world.Step(1, {down, up});
    }
    // Gives the sprite paths in stage order, so one comparison covers the whole row.
    std::vector<std::string> Sprites() const {
        std::vector<std::string> out;
        for (const auto& s : progress->stages) out.push_back(s.image->sprite.path);
        return out;
    }

    game_tests::BootWorld world;
    // Neither pointer is owned; both point to components that live only as long as `world`.
    StageProgress* progress = nullptr;
    InputController* input = nullptr;
};

TEST_F(GameStatesTest, StartWaitsForATapThenTheStageDemoMarksStages) {
    // Booting may have reported events already, so the test compares with a count taken here
    // instead of expecting a fixed number.
    const size_t startsBefore = world.analytics.events.size();
    State::Start<StartNewGame>();
    EXPECT_TRUE(input->Interactable());
    EXPECT_EQ(world.analytics.events.size(), startsBefore + 1) << "a level start is reported";
    EXPECT_EQ(State::CurrentText(), "StartNewGame");

    Tap();
    EXPECT_EQ(State::CurrentText(), "StageDemoState");
    // The tap that leaves StartNewGame must not also count as the demo's first tap: stage 1 is
    // still in progress here.
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"now.png", "off.png", "off.png"}));
    EXPECT_TRUE(progress->GetObject().ActiveSelf());
    EXPECT_TRUE(input->Interactable());

    Tap();  // the first tap of the demo ends stage 1 and holds the input back
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"done.png", "now.png", "off.png"}));
    EXPECT_FALSE(input->Interactable());
    EXPECT_EQ(State::CurrentText(), "StageDemoState")
        << "further taps no longer reach StartNewGame";
}

TEST_F(GameStatesTest, EveryHoldNotificationAddsOneCoinAndEndingRemovesTheHandlers) {
    State::Start<StageDemoState>();
    // The unchecked cast holds only because StageDemoState was started on the line before.
    auto* demo = static_cast<StageDemoState*>(State::CurState.get());
    demo->DoContinue();
    demo->DoContinue();  // twice: still one listener each
    // Stages count from 1, so 3 is the last of the three and sits at index 2 of Sprites().
    EXPECT_EQ(demo->stage, 3);
    const int coins = SLS::Data().Game.Coins.Value();
    input->OnHold.Raise();
    input->OnHold.Raise();
    // Two raises, two coins. Had each DoContinue added another listener, every raise would pay
    // more than once.
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), coins + 2);
    input->OnTap.Raise();
    EXPECT_EQ(Sprites()[2], "done.png") << "one tap ends the stage in progress once";

    // Starting another state ends the demo properly, so its hold handler is gone and the last
    // raise leaves the coins at +2.
    State::Start<LoseState>();
    EXPECT_FALSE(progress->GetObject().ActiveSelf());
    EXPECT_FALSE(input->Interactable());
    input->OnHold.Raise();
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), coins + 2);
}

TEST_F(GameStatesTest, AStateDroppedByResumeLeavesListenersThatDoNothing) {
    State::Start<LoseState>();
    // Pause puts the demo over LoseState and Resume goes back without ending it, so its listeners
    // stay on the input controller and have to notice by themselves that their state is gone.
    State::Pause<StageDemoState>();
    State::Resume();  // the demo gets no OnEnd
    const int coins = SLS::Data().Game.Coins.Value();
    input->OnTap.Raise();
    // The demo set this sprite when it began and nothing has reset it. A handler still at work
    // would have turned it into done.png.
    EXPECT_EQ(Sprites()[0], "now.png") << "the dropped demo's tap handler is inert";
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), coins);
}

TEST_F(GameStatesTest, WinRaisesTheLevelThenEndOfGameRestartsAfterATenthOfASecond) {
    State::Start<StartNewGame>();  // a start was reported, so the completion is too
    const int level = SLS::Data().Game.Level.Value();
    const size_t reports = world.analytics.events.size();
    State::Start<WinState>();
    EXPECT_EQ(SLS::Data().Game.Level.Value(), level + 1);
    EXPECT_EQ(world.analytics.events.size(), reports + 1);

    static_cast<WinState*>(State::CurState.get())->DoClose(nullptr);
    EXPECT_EQ(State::CurrentText(), "EndOfGame");
    // Five frames are 0.083 s, short of the tenth; the two after make 0.117 s, past it. Neither
    // check falls on the sixth frame, where 6/60 equals the limit and rounding could decide.
    world.Step(5);  // 5/60 s
    EXPECT_EQ(State::CurrentText(), "EndOfGame");
    world.Step(2);
    EXPECT_EQ(State::CurrentText(), "StartNewGame");
}

}  // namespace
