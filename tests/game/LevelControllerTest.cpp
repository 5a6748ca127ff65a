// The level controller on a level played on its own: counting the enemies and ending the level
// by the last death, the end trigger or the player's death (once), the kill bar, the turn of
// the player's control frame and the camera rig, and `inst` changing hands with the scenes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "enemies/EnemyDetectAction.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/ui/Slider.h"
#include "tests/game/LevelWorld.h"

using game_tests::LevelWorld;

// An attack behaviour that only counts how often it was stopped.
class StopCounter : public EnemyDetectAction {
public:
    int stops = 0;
    void StartAction() override {}
    void StopAction() override { ++stops; }
};

// Registers the type by name, so that the scene text from Enemy() can create it like the game's
// own components.
BL_REGISTER_COMPONENT(StopCounter, t) {
    t.Base<EnemyDetectAction>();
}

namespace {

// Returns one scene object with no comma around it; callers join them. `detectAction` is the
// object's own id, so Enemy(100, "EnemyA") gets the StopCounter beside its controller as its
// attack.
std::string Enemy(int id, const std::string& name) {
    const std::string i = std::to_string(id);
    return R"({"id": )" + i + R"(, "name": ")" + name +
           R"(", "components": [{"type": "EnemyController", "detectAction": )" + i +
           R"(}, {"type": "StopCounter"}]})";
}

const std::string kThreeEnemies =
    Enemy(100, "EnemyA") + "," + Enemy(101, "EnemyB") + "," + Enemy(102, "EnemyC");

// A bare trigger box with no behaviour that reports to the level; the tests call TryEndLevel
// themselves.
const std::string kEndTrigger =
    R"({"id": 110, "name": "EndTrigger", "position": [0, 1, 10],
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1]}]})";

// The player's CharacterMover is itself a collider, and it is what the level compares against to
// recognise the player.
engine::Ref<engine::Collider> PlayerShape(LevelWorld& w) {
    return &w.Get<engine::CharacterMover>("Player");
}

}  // namespace

TEST(LevelControllerEnemies, TheThirdDeathOfThreeWinsAndEachRaisesTheEventBeforeTheCountDrops) {
    LevelWorld w;
    w.LoadLevel(kThreeEnemies);
    LevelController& level = w.Level();
    EXPECT_EQ(level.enemyCount, 3);
    std::vector<int> countsSeen;
    // Reads the count from inside the event, which is how the test sees that the listeners run
    // before the count drops.
    level.OnEnemyDeath.AddListener([&] { countsSeen.push_back(level.enemyCount); });

    // The three deaths come by different routes, OnSlice and GetDamage with either flag, and each
    // must count exactly once.
    w.Get<EnemyController>("EnemyA").GetDamage(false);
    w.Get<EnemyController>("EnemyB").OnSlice();
    w.Step();
    EXPECT_TRUE(w.LevelEnds().empty());
    EXPECT_TRUE(w.ads.calls.empty());
    w.Get<EnemyController>("EnemyC").GetDamage(true);
    EXPECT_EQ(countsSeen, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(level.enemyCount, 0);
    EXPECT_EQ(w.LevelEnds(), std::vector<bool>{true});
    EXPECT_EQ(w.ads.calls, std::vector<std::string>{"load_interstitial"});
    std::vector<int> left;
    for (const engine::Value& e : w.Events("enemy_death"))
        left.push_back(static_cast<int>(e.Find("left")->AsInt()));
    // The trace records the count after the drop, so it reads 2, 1, 0 where the listener saw 3, 2,
    // 1.
    EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
}

TEST(LevelControllerEnemies, TheKillBarRunsToKillsToSpecialAndShowsTheCountBeforeEachKill) {
    LevelWorld w;
    w.LoadLevel(kThreeEnemies);
    const engine::ui::Slider& bar = w.Get<engine::ui::Slider>("Canvas/KillBar");
    // The 5 is `killsToSpecial` from the player in LevelWorld's scene text.
    EXPECT_EQ(bar.maxValue, 5);
    w.Get<EnemyController>("EnemyA").GetDamage(false);
    EXPECT_EQ(w.Player().Kills(), 1);
    EXPECT_EQ(bar.value, 0) << "the player raises OnKill before it stores the new count";
    w.Get<EnemyController>("EnemyB").GetDamage(false);
    // The bar trails by one kill: the second death shows the 1 stored after the first.
    EXPECT_EQ(bar.value, 1);
}

TEST(LevelControllerEnd, ALevelWithoutEnemiesEndsOnlyByTheEndTriggerOrThePlayersDeath) {
    {
        LevelWorld w;
        w.LoadLevel(kEndTrigger);
        EXPECT_EQ(w.Level().enemyCount, 0);
        w.Step(120);
        EXPECT_TRUE(w.LevelEnds().empty()) << "nothing ends a level by itself";
        // With no enemies the count is already 0, and the shape is the player's, so either
        // condition alone would end the level; still only one end may be recorded.
        w.Level().TryEndLevel(PlayerShape(w));
        EXPECT_EQ(w.LevelEnds(), std::vector<bool>{true})
            << "both tests hold; the second end is suppressed";
        w.Level().TryEndLevel(PlayerShape(w));
        EXPECT_EQ(w.LevelEnds().size(), 1u);
    }
    {
        // The first world's level has ended and accepts no further end, so the loss needs a world
        // of its own.
        LevelWorld w;
        w.LoadLevel(kEndTrigger);
        w.Player().GetDamage(false);
        EXPECT_EQ(w.LevelEnds(), std::vector<bool>{false});
    }
}

TEST(LevelControllerEnd, TheEndTriggerWinsOnlyForThePlayersShapeWhileEnemiesLive) {
    LevelWorld w;
    // The enemies matter here: with the count at 0 the level could end whatever the shape, and the
    // wrong collider and the null would prove nothing.
    w.LoadLevel(kThreeEnemies + "," + kEndTrigger);
    w.Level().TryEndLevel(&w.Get<engine::BoxCollider>("EndTrigger"));
    w.Level().TryEndLevel(nullptr);
    EXPECT_TRUE(w.LevelEnds().empty());
    w.Level().TryEndLevel(PlayerShape(w));
    EXPECT_EQ(w.LevelEnds(), std::vector<bool>{true});
}

TEST(LevelControllerEnd, ALossFreezesTheLevelStopsEveryEnemyAndIgnoresALaterWin) {
    LevelWorld w;
    w.LoadLevel(kThreeEnemies);
    w.Get<EnemyController>("EnemyA").GetDamage(false);  // stops A once (its death)
    w.Get<EnemyController>("EnemyB").GetDamage(false);
    w.Player().GetDamage(false);

    EXPECT_EQ(w.LevelEnds(), std::vector<bool>{false});
    for (const char* name : {"EnemyA", "EnemyB"})
        EXPECT_EQ(w.Get<StopCounter>(name).stops, 2) << name << ": at its death and at the end";
    // C was alive at the loss, so it was stopped only by the level's end. A and B had each been
    // stopped once by their own death before that.
    EXPECT_EQ(w.Get<StopCounter>("EnemyC").stops, 1);
    const engine::FreeLookRig& rig = w.Get<engine::FreeLookRig>("CameraRig");
    EXPECT_FALSE(rig.follow);
    EXPECT_FALSE(rig.lookAt);
    // Each sub-rig has a look-at target of its own in the scene text, so clearing only the main
    // rig's would leave the view tied to the player.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(rig.GetRig(i).lookAt) << "sub-rig " << i;
    EXPECT_FALSE(w.Player().CanControl());
    EXPECT_EQ(w.ads.calls, std::vector<std::string>{"load_interstitial"});

    // The player is moved only after the position is noted; a rig still following would shift
    // during the ten frames.
    const glm::vec3 cameraAt = w.Object("CameraRig").GetTransform().Position();
    w.PutPlayer({5, 0, 5});
    w.Step(10);
    EXPECT_EQ(w.Object("CameraRig").GetTransform().Position(), cameraAt)
        << "the camera stays where it is";

    // The last enemy dying after the loss brings the count to 0: the level does not end again.
    w.Get<EnemyController>("EnemyC").GetDamage(false);
    EXPECT_EQ(w.LevelEnds(), std::vector<bool>{false});
    EXPECT_EQ(w.ads.calls.size(), 1u);
}

namespace {

// `steps` and `stepSize` are the expected result. At twice the angle per second and 60 frames a
// second, 90 gives 180 / 60 = 3 degrees a frame, and half a second is 30 frames, 90 in all; -45
// gives -1.5 a frame. With `playersShape` false the end trigger's collider is passed and nothing
// may turn.
struct TurnCase {
    float angle;
    bool playersShape;
    int steps;
    float stepSize;
};

}  // namespace

TEST(LevelControllerTurn, TurnsTheRigAndThePlayerAtTwiceTheAngleAPerSecondForHalfASecond) {
    const TurnCase cases[] = {{90, true, 30, 3}, {-45, true, 30, -1.5f}, {90, false, 0, 0}};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " player " << c.playersShape);
        LevelWorld w;
        w.LoadLevel(kEndTrigger);
        engine::FreeLookRig& rig = w.Get<engine::FreeLookRig>("CameraRig");
        PlayerController& player = w.Player();
        // Must be read before TurnPlayer, which takes the first step itself; read afterwards, that
        // step would be missed and only 29 counted.
        float bias = rig.headingBias, yaw = player.movementBias;
        w.Level().TurnPlayer(
            c.playersShape ? PlayerShape(w) : &w.Get<engine::BoxCollider>("EndTrigger"), c.angle);
        std::vector<float> biasSteps, yawSteps;  // the first step is taken inside the call
        // Forty frames leave ten after the turn should be over, so a turn that runs on shows up as
        // extra steps. Frames without a change add nothing to the lists.
        for (int frame = 0; frame < 40; ++frame) {
            if (rig.headingBias != bias) biasSteps.push_back(rig.headingBias - bias);
            if (player.movementBias != yaw) yawSteps.push_back(player.movementBias - yaw);
            bias = rig.headingBias;
            yaw = player.movementBias;
            w.Step();
        }
        // An ASSERT, since the loop below indexes both lists up to `c.steps`.
        ASSERT_EQ(biasSteps.size(), static_cast<size_t>(c.steps));
        ASSERT_EQ(yawSteps.size(), static_cast<size_t>(c.steps));
        for (int i = 0; i < c.steps; ++i) {
            EXPECT_NEAR(biasSteps[i], c.stepSize, 1e-4f) << "step " << i;
            EXPECT_NEAR(yawSteps[i], c.stepSize, 1e-4f) << "step " << i;
        }
        EXPECT_NEAR(rig.headingBias, c.stepSize * c.steps, 1e-3f);
        EXPECT_NEAR(player.movementBias, c.stepSize * c.steps, 1e-3f);
        EXPECT_EQ(w.Events("level_turn").size(), c.playersShape ? 1u : 0u);
    }
}

TEST(LevelControllerTurn, OverlappingTurnsAddUpAndATurnOutlivingItsLevelDoesNothing) {
    LevelWorld w;
    engine::Scene* scene = w.LoadLevel();
    LevelController& level = w.Level();
    level.TurnPlayer(PlayerShape(w), 90);
    w.Step(5);
    // The second turn starts while the first has most of its half second left. Each must still
    // deliver its full 90; if the new one replaced the old, the sum would fall short of 180.
    level.TurnPlayer(PlayerShape(w), 90);
    w.Step(40);
    EXPECT_NEAR(w.Player().movementBias, 180, 1e-3f);
    level.TurnPlayer(PlayerShape(w), 90);
    // Unloads the scene right after the turn's first step. The 40 frames that follow cover the
    // rest of its half second, so the routine does run with its targets gone.
    w.World().Scenes().UnloadNow(*scene);
    w.Step(40);  // the routine finds its rig and player gone
    EXPECT_FALSE(LevelController::inst);
}

TEST(LevelControllerInst, TheFirstLiveControllerIsPublishedAndANewLevelTakesOverAfterAnUnload) {
    LevelWorld w;
    engine::Scene* first = w.LoadLevel();
    LevelController* published = LevelController::inst.Get();
    EXPECT_EQ(published, &w.Level());
    engine::SceneObject& duplicate = w.Create("Duplicate");
    duplicate.AddComponent<LevelController>();
    EXPECT_EQ(LevelController::inst.Get(), published) << "a later duplicate stays unpublished";

    // The duplicate goes first, so that no live controller remains when the first scene is
    // unloaded and `inst` has nothing left to refer to.
    w.World().DestroyImmediate(duplicate);
    w.World().Scenes().UnloadNow(*first);
    EXPECT_FALSE(LevelController::inst) << "gone with its scene";
    w.LoadLevel();
    EXPECT_EQ(LevelController::inst.Get(), &w.Level());
}
