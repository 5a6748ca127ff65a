// The game's feel on the real boot scene: what a kill, the last kill, an explosion, the
// player's death and a bash nearby do to time, the camera and the sound, with the comfort and
// sound settings on and off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyDetectBash.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "game/LevelController.h"
#include "props/Explosive.h"
#include "save/ComfortSettings.h"
#include "save/SLS.h"
#include "tests/game/BootWorld.h"

using game_tests::BootWorld;
using Names = std::vector<std::string>;

namespace {

// Booted, with a level of one controller counting `enemies` enemies in place of level 1.
struct FeelWorld {
    // Builds the world in the order it needs: the audio system and the in-memory trace are in
    // place before the boot, and the boot's own level is then swapped for the small one. The steps
    // at the end let that level run before a test touches it.
    explicit FeelWorld(int enemies = 2) {
        w.World().AddSystem<engine::AudioSystem>(w.World(), false);
        w.World().GetTrace().KeepInMemory();
        w.BootToFirstLevel();
        // Each enemy brings its own leading comma, so with `enemies` at 0 the list holds the
        // controller alone and is still valid JSON.
        std::string objects =
            R"({"id": 1, "name": "Level", "components": [{"type": "LevelController"}]})";
        for (int i = 0; i < enemies; ++i)
            objects += R"(, {"name": "Enemy", "components": [{"type": "EnemyController"}]})";
        w.ReplaceLevel(R"({"objects": [)" + objects + "]}");
        w.Step(2);
    }
    // The feel's events since StartListening, as "name" or "name:field".
    Names Heard() const {
        // Reads the whole filtered list again and drops its first `skipped` entries. The std::min
        // keeps the start from passing the end if the list is shorter than `skipped`.
        const Names all = w.EventNames(kFeelEvents);
        return Names(all.begin() + static_cast<long>(std::min(all.size(), skipped)), all.end());
    }
    // The trace isn't cleared, only its length noted. The count must use the same filter as
    // Heard(), because `skipped` is an index into the filtered list.
    void StartListening() { skipped = w.EventNames(kFeelEvents).size(); }

    // A plain entry comes back as the bare name. One with a field comes back with the field's
    // value as JSON, which is why sounds carry quotes, as in sound:"kill", and shakes don't, as in
    // shake:0.8.
    static inline const Names kFeelEvents = {"hit_stop", "slow_motion", "shake:strength",
                                             "sound:name"};

    BootWorld w;
    size_t skipped = 0;
};

}  // namespace

TEST(GameFeelTest, EveryKillHoldsTheGameAndTheLastOneSlowsItDown) {
    FeelWorld f;
    f.StartListening();
    f.w.Invoke("LevelController", "EnemyDeath");
    EXPECT_EQ(f.Heard(), (Names{R"(sound:"kill")", "hit_stop"}));
    // Three frames of 1/60 s make 50 ms, and the game still stands after the third; the fourth
    // releases it. A hold counted in scaled time would never end, since the scale is 0.
    f.w.Step(3);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "three frames of 50 ms";
    f.w.Step(1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    f.StartListening();
    f.w.Invoke("LevelController", "EnemyDeath");  // the last one: the level is won
    f.w.Step(4);
    const Names heard = f.Heard();
    // The slice below needs three entries, so a shorter list has to stop the test here. Whatever
    // follows the first three is left unchecked.
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(Names(heard.begin(), heard.begin() + 3),
              (Names{R"(sound:"kill")", "hit_stop", "slow_motion"}));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.3f) << "the slow motion after the hit-stop";
    f.w.Step(60);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST(GameFeelTest, ExplosionsDeathAndNearBashesShakeTheCameraUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduce motion" : "full motion");
        FeelWorld f;
        // Set through a static call, not through `w`, so each pass puts it back to false at its
        // end. The checks between are EXPECTs, which carry on after a failure and so can't skip
        // that.
        ComfortSettings::SetReduceMotion(reduced);
        f.StartListening();
        Explosive::OnExploded.Raise({0, 0, 0});
        const glm::vec3 player = LevelController::inst->pc
                                     ? LevelController::inst->pc->GetTransform().Position()
                                     : glm::vec3(0);
        // At 100 units the bash must add no shake: the expected lists below have room only for the
        // explosion's 0.8 and the loss's 0.6.
        EnemyDetectBash::OnWindowOpened.Raise(player + glm::vec3(100, 0, 0));  // far away
        f.w.Invoke("GameC", "LevelEnd", {false});
        Names shakes;
        // rfind with position 0 matches only at the start, so it is a prefix test that takes a
        // shake of whatever strength. The hit-stops and slow motion a loss might bring are left
        // out of the comparison.
        for (const std::string& e : f.Heard())
            if (e.rfind("shake", 0) == 0 || e == R"(sound:"explosion")" || e == R"(sound:"hit")")
                shakes.push_back(e);
        if (reduced)
            EXPECT_EQ(shakes, (Names{R"(sound:"explosion")", R"(sound:"hit")"}));
        else
            EXPECT_EQ(shakes,
                      (Names{R"(sound:"explosion")", "shake:0.8", R"(sound:"hit")", "shake:0.6"}));
        f.StartListening();
        // The loss above went to GameC, not to the level controller, so these two deaths still
        // count and the second is the last. That gives two hit-stops in both passes, but a slow
        // motion only with full motion.
        f.w.Invoke("LevelController", "EnemyDeath");
        f.w.Invoke("LevelController", "EnemyDeath");
        const Names heard = f.Heard();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "slow_motion"), reduced ? 0 : 1);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "hit_stop"), 2) << "hit-stops stay";
        ComfortSettings::SetReduceMotion(false);
    }
}

TEST(GameFeelTest, NothingIsHeardOrTracedAsSoundWhileTheSoundSwitchIsOff) {
    FeelWorld f;
    SLS::Data().Settings.SoundEnabled.SetValue(false);
    f.StartListening();
    f.w.Invoke("LevelController", "EnemyDeath");
    Explosive::OnExploded.Raise({0, 0, 0});
    Names heard = f.Heard();
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const std::string& e) { return e.rfind("sound", 0) == 0; }),
              0);
    // The hit-stop shows that the kill did get through, so the missing sound is the switch's
    // doing.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "hit_stop"), 1);
    SLS::Data().Settings.SoundEnabled.SetValue(true);
    // Listening starts afresh, so the count of 1 covers only the explosion raised after the switch
    // came back on.
    f.StartListening();
    Explosive::OnExploded.Raise({0, 0, 0});
    heard = f.Heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), R"(sound:"explosion")"), 1);
}
