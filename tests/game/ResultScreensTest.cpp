// What a result screen comes up over, on the real boot scene: the start card of a level that
// ended within its time, and an open settings panel, both go.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/game/BootWorld.h"
#include "ui/SettingsUI.h"
#include "ui/StartForm.h"

using game_tests::BootWorld;

TEST(ResultScreensTest, AResultScreenHidesTheStartCardAndClosesTheSettingsPanel) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        BootWorld w;
        w.BootToFirstLevel();
        StartForm* start = w.World().FindAll<StartForm>().at(0);
        SettingsUI* settings = w.World().FindAll<SettingsUI>().at(0);
        engine::SceneObject* card = start->levelPanel.Get();
        ASSERT_TRUE(card && card->ActiveInHierarchy()) << "LEVEL 1 is up";
        settings->OnClickOnSettings();
        w.Step(20);
        engine::SceneObject& toggles = settings->vibrationButton->GetObject();
        ASSERT_TRUE(toggles.ActiveSelf());

        w.Invoke("GameC", "LevelEnd", {win});  // half a second in, well within the card's time
        w.Step(20);
        EXPECT_FALSE(card->ActiveInHierarchy()) << "the card does not stay behind the result";
        EXPECT_FALSE(settings->settingsOpened);
        EXPECT_FALSE(toggles.ActiveSelf()) << "the panel has faded closed";
        EXPECT_TRUE(settings->settings->GetObject().ActiveSelf()) << "the button stays";

        w.Invoke("GameC", win ? "LevelChange" : "Restart");
        w.Step(2);
        EXPECT_TRUE(card->ActiveInHierarchy()) << "the next level's card";
    }
}
