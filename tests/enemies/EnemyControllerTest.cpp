// The enemy controller's life on a level: one death per enemy whatever reaches it, the order
// of the death sequence and its impulses, the animator feed, the detection volume and the
// first press of the level.

#include <gtest/gtest.h>

#include <string>

#include "enemies/EnemyController.h"
#include "enemies/EnemyDetectAction.h"
#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/InputEvent.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "tests/game/LevelWorld.h"

using game_tests::LevelWorld;

// An attack behaviour that counts its starts and stops.
class ActionProbe : public EnemyDetectAction {
public:
    // Plain counters instead of flags, so a test can tell a repeated stop from a single one; the
    // detection test relies on this when it expects three stops for one start.
    int starts = 0, stops = 0;
    void StartAction() override { ++starts; }
    void StopAction() override { ++stops; }
};

// Registration lets the level JSON below name "ActionProbe" as a component type. The base declared
// inside ties the probe to EnemyDetectAction, the kind of behaviour the controller's
// "detectAction" field refers to.
BL_REGISTER_COMPONENT(ActionProbe, t) {
    t.Base<EnemyDetectAction>();
}

namespace {

constexpr const char* kChaser =
    R"({"id": 100, "name": "Chaser", "template": "enemy_chaser", "position": [0, 0, 4]})";

// An enemy whose pieces are turned differently, one body left under its live model, and a
// probe for its attack behaviour.
constexpr const char* kProbeEnemy =
    R"({"id": 100, "name": "Probe", "position": [6, 0, 6], "layer": 9,
  "components": [
    {"type": "SphereCollider", "isTrigger": true, "radius": 2, "center": [0, 1, 0]},
    {"type": "EnemyController", "detectAction": 100, "gfx": 101, "deadGfx": 102,
     "explForceRight": [2, 2], "explForceForward": [5, 5]},
    {"type": "ActionProbe"}],
  "children": [
    {"id": 101, "name": "Gfx", "children": [
      {"name": "LiveBody", "position": [0, 1, 0],
       "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]}]},
    {"id": 102, "name": "Dead", "active": false, "rotation": [0, 90, 0], "children": [
      {"name": "PieceA", "position": [0, 1, 0], "layer": 12,
       "components": [{"type": "RigidBody", "mass": 2, "useGravity": false}, {"type": "BoxCollider"}]},
      {"name": "PieceB", "position": [0, 2.5, 0], "rotation": [0, -45, 30], "layer": 12,
       "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]}]}]})";

// A press at an arbitrary point; the tutorial test relies on its type alone, not on where it
// lands.
engine::InputEvent PointerDown() {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::PointerDown;
    e.x = 100;
    e.y = 100;
    return e;
}

}  // namespace

// Each kind of hit takes a turn as the first one, and the other ways to die then follow it. The
// checks after that are the same for every order, so the result of a death must not depend on what
// caused it.
TEST(EnemyControllerDeath, OneDeathWhateverReachesTheEnemyAndHowManyTimes) {
    const char* hits[] = {"GetDamage(false)", "GetDamage(true)", "OnSlice"};
    for (const char* first : hits) {
        SCOPED_TRACE(first);
        // A fresh world per pass keeps the event log and the death count of one hit out of the
        // next.
        LevelWorld w;
        w.LoadLevel(kChaser);
        EnemyController& enemy = w.Get<EnemyController>("Chaser");
        int deaths = 0;
        // The signal is counted separately from the event log, so a doubled notification shows
        // even if the log has a single entry, and the other way round.
        w.Level().OnEnemyDeath.AddListener([&] { ++deaths; });
        const std::string how = first;
        if (how == "OnSlice")
            enemy.OnSlice();
        else
            enemy.GetDamage(how == "GetDamage(true)");
        // Two repeats come in the same frame as the first hit, and one more after two steps. This
        // covers both a death sequence that has just begun and one that has settled.
        enemy.GetDamage(false);
        enemy.OnSlice();
        w.Step(2);
        enemy.GetDamage(true);

        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(w.Events("enemy_death").size(), 1u);
        EXPECT_TRUE(enemy.dead);
        EXPECT_TRUE(enemy.deathPs->IsAlive());
        // The first `anim` is the enemy's animator front, the second the engine animator it
        // drives; death switches off the latter.
        EXPECT_FALSE(enemy.anim->anim->Enabled()) << "the animator is off";
        EXPECT_TRUE(enemy.nmAgent->IsStopped());
        EXPECT_FALSE(enemy.gfx->ActiveSelf());
        EXPECT_TRUE(enemy.deadGfx->ActiveSelf());
        EXPECT_FALSE(enemy.col->Enabled());
        // Comparing the whole list checks two things: the level ended once, and it ended as a win.
        EXPECT_EQ(w.LevelEnds(), std::vector<bool>{true}) << "the only enemy: the level is won";
    }
}

// Both force ranges of the probe enemy have equal ends, [2, 2] and [5, 5], so a draw from them can
// give just one value and the impulse is known exactly: 2 along the piece's right axis and 5 along
// its forward axis.
TEST(EnemyControllerDeath, EveryLivePieceGetsItsImpulseInItsOwnAxesAndTheHiddenModelNone) {
    LevelWorld w;
    w.LoadLevel(kProbeEnemy);
    EnemyController& enemy = w.Get<EnemyController>("Probe");
    enemy.GetDamage(false);
    for (const char* name : {"Probe/Dead/PieceA", "Probe/Dead/PieceB"}) {
        SCOPED_TRACE(name);
        const engine::RigidBody& piece = w.Get<engine::RigidBody>(name);
        // The impulse is turned by the piece's own world rotation and divided by its mass. PieceA
        // has mass 2 and inherits a quarter turn about y from Dead: (2, 0, 5) / 2 = (1, 0, 2.5),
        // which turns into (2.5, 0, -1). PieceB adds its own tilt, so using the parent's axes or
        // the world's would fail here.
        const glm::vec3 expected =
            piece.GetTransform().Rotation() * glm::vec3(2, 0, 5) / piece.Mass();
        const glm::vec3 v = piece.Velocity();
        EXPECT_NEAR(v.x, expected.x, 1e-3f);
        EXPECT_NEAR(v.y, expected.y, 1e-3f);
        EXPECT_NEAR(v.z, expected.z, 1e-3f);
    }
    // Death hid the live model; it is shown again before its body is read. No step has run and
    // gravity is off, so a velocity other than zero could come only from an impulse.
    enemy.gfx->SetActive(true);
    EXPECT_EQ(w.Get<engine::RigidBody>("Probe/Gfx/LiveBody").Velocity(), glm::vec3(0.0f))
        << "bodies under the hidden live model are skipped";
}

// The agent is switched off before the hit. Death must then skip stopping it, hence IsStopped
// stays false here, while the other parts of the death still happen.
TEST(EnemyControllerDeath, AnEnemyWhoseAgentIsOffDiesAndLeavesTheAgentAlone) {
    LevelWorld w;
    w.LoadLevel(kChaser);
    EnemyController& enemy = w.Get<EnemyController>("Chaser");
    enemy.nmAgent->SetEnabled(false);
    enemy.GetDamage(false);
    EXPECT_TRUE(enemy.dead);
    EXPECT_FALSE(enemy.nmAgent->IsStopped());
    EXPECT_EQ(w.Events("enemy_death").size(), 1u);
}

TEST(EnemyAnimatorController, SpeedIsTheSquaredHorizontalSpeedAndAttackNeedsAnAnimator) {
    LevelWorld w;
    w.LoadLevel(kChaser);
    EnemyAnimatorController& front = w.Get<EnemyAnimatorController>("Chaser");
    // The vertical 7 is ignored and no root is taken: 3 * 3 + 4 * 4 = 25.
    front.SetMotion({3, 7, 4});
    EXPECT_FLOAT_EQ(front.anim->GetFloat("Speed"), 25);
    front.SetAttack();
    EXPECT_TRUE(front.anim->IsTriggerSet("Attack"));
    front.anim = nullptr;
    front.SetAttack();  // nothing to fire, nothing fails
}

TEST(EnemyControllerDetection, OnlyTheLivePlayersBodyStartsAndStopsTheAttack) {
    LevelWorld w;
    w.LoadLevel(std::string(kProbeEnemy) +
                R"(, {"id": 120, "name": "Crate", "position": [-6, 1, -6],
                      "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "useGravity": false}]})");
    ActionProbe& probe = w.Get<ActionProbe>("Probe");
    // The detection sphere is centred one unit above the enemy at (6, 0, 6), so this puts the
    // crate in its very middle.
    w.Object("Crate").GetTransform().SetPosition({6, 1, 6});
    w.Step(3);
    EXPECT_EQ(probe.starts, 0) << "a crate is not the player";
    w.PutPlayer({6, 0, 6});
    w.Step(3);
    EXPECT_EQ(probe.starts, 1);
    w.PutPlayer({0, 0, -8});
    w.Step(3);
    EXPECT_EQ(probe.stops, 1);
    // One stop is already counted from the player leaving. The death adds a second and the level's
    // end, which it causes in the same call, a third.
    w.Get<EnemyController>("Probe").GetDamage(false);
    EXPECT_EQ(probe.stops, 3) << "at its death, and again at the level's end (the last enemy)";
    // Walking in and out once more after the death must change neither counter.
    w.PutPlayer({6, 0, 6});
    w.Step(3);
    w.PutPlayer({0, 0, -8});
    w.Step(3);
    EXPECT_EQ(probe.starts, 1) << "a dead enemy starts nothing";
    EXPECT_EQ(probe.stops, 3);
}

TEST(EnemyControllerTutorial, TheFirstPressIsSeenByEveryEnemyDeadOrAlive) {
    LevelWorld w;
    w.LoadLevel(
        std::string(kChaser) + "," +
        R"({"id": 200, "name": "Second", "template": "enemy_chaser", "position": [5, 0, 9]})");
    EnemyController& dead = w.Get<EnemyController>("Chaser");
    EnemyController& alive = w.Get<EnemyController>("Second");
    // Killed before the press, so that the press has to reach a dead controller. The second enemy
    // is still alive, which keeps this death from being the last one on the level.
    dead.GetDamage(false);
    w.Step(5);
    EXPECT_FALSE(dead.gameStarted);
    w.Step(1, {PointerDown()});
    EXPECT_TRUE(dead.gameStarted);
    EXPECT_TRUE(alive.gameStarted);
}
