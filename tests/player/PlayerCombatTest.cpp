// The player's combat: kills and the spin attack, invincibility windows, death (forced and not),
// the power attack's strike, and the two pickups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "player/PlayerAnimationController.h"
#include "player/PowerupShield.h"
#include "tests/player/PlayerWorld.h"

using player_tests::PlayerWorld;

namespace {

// Kills() as each OnKill listener saw it.
class KillLog {
public:
    // The listener captures this, so the log must stay at the same address and outlive every later
    // OnKill. The tests declare it after the world and raise no kills once it is gone. Kills() is
    // read inside the callback, which is what exposes the value before the store.
    explicit KillLog(PlayerController& p) {
        const engine::Ref<PlayerController> ref(&p);
        p.OnKill.AddListener([this, ref] { seen.push_back(ref->Kills()); });
    }
    std::vector<int> seen;
};

// Raising the level's event directly stands in for a death, so kills can be counted without
// placing or striking enemies.
void Kill(PlayerWorld& w, int n = 1) {
    for (int i = 0; i < n; ++i) w.Level().OnEnemyDeath.Invoke();
}

}  // namespace

TEST(PlayerCombatTest, KillsCountUpToTheSpinAttackRaisingOnKillBeforeEachStore) {
    struct Case {
        int killsToSpecial;
        int kills;
        std::vector<int> seen;  // Kills() inside each OnKill
        int spins;
    };
    // Take {3, 3}: the three kills are announced while Kills() still reads 0, 1 and 2, then the
    // reset is announced at 3, giving four entries for three kills. With a threshold of 1 each
    // kill adds its own entry and a reset entry, hence 0, 1, 0, 1. A threshold of 0 behaves the
    // same as 1.
    const Case cases[] = {
        {3, 2, {0, 1}, 0},
        {3, 3, {0, 1, 2, 3}, 1},  // the increment, then the reset at the spin's start
        {1, 2, {0, 1, 0, 1}, 2},  // every kill spins
        {0, 2, {0, 1, 0, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("killsToSpecial " + std::to_string(c.killsToSpecial) + ", kills " +
                     std::to_string(c.kills));
        PlayerWorld w;
        PlayerController& p = w.Player();
        p.killsToSpecial = c.killsToSpecial;
        w.Step();
        KillLog log(p);
        Kill(w, c.kills);
        EXPECT_EQ(log.seen, c.seen);
        EXPECT_EQ(static_cast<int>(w.Events("haptic").size()), c.kills + c.spins)
            << "a light impact per kill, a medium one per spin";
        // The event is written for the end of a spin as well as its start, so the "on" flags are
        // summed as 0 or 1 to count starts alone.
        int spinsOn = 0;
        for (const auto& e : w.Events("spin_attack")) spinsOn += e.Find("on")->AsBool();
        EXPECT_EQ(spinsOn, c.spins);
    }
}

TEST(PlayerCombatTest, TheSpinAttackProtectsAndTurnsTheBodyWithTheSwordUntilItEnds) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    p.killsToSpecial = 2;
    p.spinAttackTime = 1;
    w.Step();
    KillLog log(p);
    // The second kill reaches killsToSpecial and starts the spin within the same call, so the
    // protection and the turning lock can be checked without stepping the world.
    Kill(w, 2);
    EXPECT_TRUE(p.invincible);
    EXPECT_FALSE(p.CanRotate());
    EXPECT_TRUE(p.swordParticle->IsEmitting());
    p.GetDamage(false);
    EXPECT_FALSE(p.IsDead()) << "unforced damage is ignored";
    w.Seconds(0.5f);
    EXPECT_NE(p.GFX->LocalRotation(), glm::quat(1, 0, 0, 0));
    Kill(w);  // a kill during the spin counts from 0
    EXPECT_EQ(p.Kills(), 1);
    // The two waits add up to 1.05 s, just past the 1 s spin.
    w.Seconds(0.55f);
    EXPECT_FALSE(p.invincible);
    EXPECT_TRUE(p.CanRotate());
    EXPECT_FALSE(p.swordParticle->IsEmitting());
    EXPECT_EQ(p.GFX->LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(p.Kills(), 0) << "kills during the spin are discarded";
    // The entries 0, 1 and 2 are two kills and the reset at the spin's start. The next 0 is the
    // kill made during the spin, and the last 1 is the second reset, raised when the spin ends and
    // discards that kill.
    EXPECT_EQ(log.seen, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(PlayerCombatTest, ASecondSpinOnTopOfTheFirstIsEndedByTheFirstsEnd) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    p.killsToSpecial = 1;
    p.spinAttackTime = 1;
    w.Step();
    Kill(w);
    w.Seconds(0.5f);
    Kill(w);  // second spin at 0.5 s
    // This is 1.05 s after the first spin began. The second began at 0.5 s and would run to 1.5 s,
    // so whatever is already restored here was restored by the first one.
    w.Seconds(0.55f);
    EXPECT_TRUE(p.CanRotate()) << "the first spin's end restores turning";
    EXPECT_FALSE(p.invincible) << "and its window clears the protection";
    w.Seconds(0.5f);
    // Overlapping spins are not merged: each writes its own start and end, so two spins give four
    // events once 1.55 s have passed.
    EXPECT_EQ(w.Count("spin_attack"), 4);
}

TEST(PlayerCombatTest, InvincibilityWindowsDoNotNest) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    w.Step();
    p.Invincible(1, false);
    w.Seconds(0.5f);
    // The first window ends at 1 s and this one at 2.5 s. The invincible flag is shared by both,
    // while the shield object belongs to the window that showed it, so the two can disagree in
    // between.
    p.Invincible(2, true);  // a shield picked up during the first window
    EXPECT_TRUE(p.shield->ActiveSelf());
    w.Seconds(0.55f);
    EXPECT_FALSE(p.invincible) << "the first window to end clears it";
    EXPECT_TRUE(p.shield->ActiveSelf()) << "while the shield is still shown";
    p.GetDamage(false);
    EXPECT_TRUE(p.IsDead());
    // The total is now 2.55 s, past the end of the second window, which hides the shield even
    // though the player has died meanwhile.
    w.Seconds(1.5f);
    EXPECT_FALSE(p.shield->ActiveSelf());
}

TEST(PlayerCombatTest, AWindowEndingAfterThePlayerIsGoneDoesNothing) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    w.Step();
    p.Invincible(0.5f, true);
    engine::World::Current()->Destroy(p.GetObject());
    w.Step();
    // The wait runs past the 0.5 s window so that its end comes due with the player gone. The
    // check reads the trace, because p no longer refers to a live component.
    w.Seconds(1);
    EXPECT_EQ(w.Count("invincible"), 1) << "only the start";
}

TEST(PlayerCombatTest, DeathEndsTheLevelDropsTheSwordAndForcedHitsRepeatIt) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    w.Press("w");
    w.Seconds(0.5f);
    engine::Transform& sword = *p.sword;
    p.GetDamage(false);
    EXPECT_TRUE(p.IsDead());
    EXPECT_FALSE(p.CanControl());
    EXPECT_TRUE(w.Level().Ended());
    EXPECT_EQ(p.ControlVelocity().z, 0.0f) << "the level's end stops the motion";
    EXPECT_TRUE(p.anim->anim->IsTriggerSet("Death"));
    EXPECT_FALSE(p.anim->weaponAnim->Enabled());
    EXPECT_EQ(sword.Parent(), nullptr) << "dropped loose";
    auto* body = sword.GetObject().GetComponent<engine::RigidBody>();
    EXPECT_FALSE(body->IsKinematic());
    const float swordHeight = sword.Position().y;
    // Leaving the parent and ceasing to be kinematic are what let physics move the sword, so the
    // drop in height confirms that both took effect.
    w.Seconds(1);
    EXPECT_LT(sword.Position().y, swordHeight - 0.3f) << "it falls";

    p.GetDamage(false);
    EXPECT_EQ(w.Count("player_death"), 1) << "a dead player ignores unforced hits";
    // Force skips the check for an earlier death as well as the one for invincibility, so the
    // whole death is reported a second time.
    p.GetDamage(true);
    const auto deaths = w.Events("player_death");
    ASSERT_EQ(deaths.size(), 2u);
    EXPECT_TRUE(deaths[1].Find("forced")->AsBool());
    EXPECT_EQ(w.Count("player_state"), 3) << "at start, at the level's end and after a second";
}

TEST(PlayerCombatTest, ForcedDamagePiercesInvincibilityAndDeathWithoutALevelIsSafe) {
    PlayerWorld w;
    PlayerController& p = w.Player();
    w.Step();
    p.Invincible(5, false);
    p.GetDamage(false);
    EXPECT_FALSE(p.IsDead());
    // The level goes first, so the death has no level to end. The 5 s window is still open, which
    // means the forced hit has to pass both conditions at once.
    engine::World::Current()->Destroy(w.Level().GetObject());
    w.Step();
    p.GetDamage(true);
    EXPECT_TRUE(p.IsDead());
}

TEST(PlayerCombatTest, ALevelFileCanStartThePlayerInvincible) {
    // The third argument supplies component overrides for the player template. Here the flag comes
    // from scene data and not from Invincible(), so no timed window is there to clear it, and
    // GetDamage must respect the flag itself.
    PlayerWorld w("", {0, 0.02f, 0}, R"([{"type": "PlayerController", "invincible": true}])");
    PlayerController& p = w.Player();
    w.Step();
    ASSERT_TRUE(p.invincible);
    p.GetDamage(false);
    EXPECT_FALSE(p.IsDead());
    p.GetDamage(true);
    EXPECT_TRUE(p.IsDead());
}

namespace {

// Three enemies: one with two colliders on its own object behind a wall, one whose only collider
// is on a child, one out of reach.
const char* kEnemies = R"(
  {"id": 500, "name": "Twice", "position": [2.5, 0, 0], "components": [
     {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.4, "height": 1.8},
     {"type": "BoxCollider", "center": [0, 0.5, 0]},
     {"type": "EnemyController"}]},
  {"id": 501, "name": "Wall", "position": [1.2, 1, 0], "components": [{"type": "BoxCollider", "size": [0.3, 2, 4]}]},
  {"id": 510, "name": "ChildOnly", "position": [-2.5, 0, 0], "components": [{"type": "EnemyController"}],
   "children": [{"name": "Body", "components": [{"type": "CapsuleCollider", "center": [0, 0.9, 0]}]}]},
  {"id": 520, "name": "Far", "position": [0, 0, 9], "components": [
     {"type": "CapsuleCollider", "center": [0, 0.9, 0]}, {"type": "EnemyController"}]})";

// An unknown name throws instead of returning null, so a misspelt name ends the test rather than
// reading a bad reference.
EnemyController& Enemy(const char* name) {
    for (EnemyController* e : engine::World::Current()->FindAll<EnemyController>())
        if (e->GetObject().Name() == name) return *e;
    throw std::runtime_error(name);
}

}  // namespace

TEST(PlayerCombatTest, ThePowerAttackStandsStillAndStrikesEachEnemyColliderOnce) {
    PlayerWorld w(kEnemies);
    PlayerController& p = w.Player();
    // These times set the checkpoints: at 0.35 s nothing has struck, 0.45 s is past the strike at
    // 0.4, 0.8 s is past the second burst at 0.7, and 1.05 s is past the end at 1.
    p.powerAttackTime = 1;
    p.powerAttackHalfTime = 0.4f;
    p.powerAttackRadius = 3.5f;
    w.Press("w");
    w.Step(3);
    p.PowerAttack();
    EXPECT_FALSE(p.CanMove());
    EXPECT_EQ(p.ControlVelocity().z, 0.0f);
    EXPECT_TRUE(p.invincible);
    EXPECT_TRUE(p.swordParticle->IsEmitting());
    w.Seconds(0.35f);
    EXPECT_FALSE(p.powerAttackGo->ActiveSelf());
    EXPECT_EQ(p.cc->Velocity().z, 0.0f) << "stands still while the stick is held";
    w.Seconds(0.1f);  // the strike at 0.4 s
    const auto strikes = w.Events("power_attack");
    ASSERT_EQ(strikes.size(), 2u);
    EXPECT_EQ(strikes[1].Find("phase")->AsString(), "strike");
    // Hits count colliders, not enemies. "Twice" is 2.5 away, inside the 3.5 radius, and its
    // capsule and box give 2, yet it dies and is counted as a kill once. "ChildOnly" is equally
    // near but its collider sits on a child object, so it adds nothing.
    EXPECT_EQ(strikes[1].Find("hits")->AsInt(), 2) << "once per collider on the enemy's object";
    EXPECT_TRUE(Enemy("Twice").dead) << "through the wall";
    EXPECT_FALSE(Enemy("ChildOnly").dead);
    EXPECT_FALSE(Enemy("Far").dead);
    EXPECT_EQ(w.Count("enemy_death"), 1);
    EXPECT_EQ(p.Kills(), 1);
    EXPECT_TRUE(p.powerAttackGo->ActiveSelf());
    EXPECT_TRUE(p.powerAttackPS->IsEmitting());
    w.Seconds(0.35f);
    EXPECT_TRUE(p.powerAttackPS2->IsAlive()) << "the second burst 0.3 s after the strike";
    w.Seconds(0.25f);
    EXPECT_TRUE(p.CanMove());
    EXPECT_FALSE(p.invincible);
    EXPECT_FALSE(p.powerAttackGo->ActiveSelf());
    EXPECT_FALSE(p.swordParticle->IsEmitting());
    // The key was never released, so running resumes by itself once the attack ends. A few steps
    // let the mover reach its speed again.
    w.Step(3);
    EXPECT_NEAR(p.cc->Velocity().z, p.moveSpeed, 1e-3f) << "runs on";
}

TEST(PlayerCombatTest, OnlyThePlayersOwnObjectOpensAPickup) {
    PlayerWorld w(R"({"id": 500, "template": "pickup_shield", "position": [0, 0, 4]},
                     {"id": 501, "template": "pickup_power", "position": [0, 0, 8]})");
    PlayerController& p = w.Player();
    engine::SceneObject& shieldPickup = *w.World().FindObject("PickupShield");
    engine::SceneObject& powerPickup = *w.World().FindObject("PickupPower");
    w.Press("w");
    // The trace names the two colliders in a fixed order, a then b, and the search depends on the
    // blade being a.
    auto swordInside = [&] {
        for (const auto& e : w.Events("trigger_enter"))
            if (e.Find("a")->AsString() == "BladeCollider" &&
                e.Find("b")->AsString() == "PickupShield")
                return true;
        return false;
    };
    // Stepping one frame at a time stops at the first contact of the blade, before the body
    // arrives. The limit of 120 steps keeps a missed contact from looping forever, and the
    // assertion then reports it.
    for (int i = 0; i < 120 && !swordInside(); ++i) w.Step();
    ASSERT_TRUE(swordInside()) << "the sword reaches the pickup first";
    EXPECT_EQ(w.Count("powerup"), 0);
    EXPECT_TRUE(shieldPickup.ActiveSelf());
    w.Seconds(0.3f);
    ASSERT_EQ(w.Count("powerup"), 1);
    EXPECT_EQ(w.Events("powerup")[0].Find("type")->AsString(), "shield");
    EXPECT_FALSE(shieldPickup.ActiveSelf());
    EXPECT_TRUE(p.invincible);
    EXPECT_TRUE(p.shield->ActiveSelf());
    // The second pickup lies 4 units beyond the first, so the run has to go on this long before
    // the body touches it.
    w.Seconds(0.7f);
    ASSERT_EQ(w.Count("powerup"), 2);
    EXPECT_EQ(w.Events("powerup")[1].Find("type")->AsString(), "attack");
    EXPECT_FALSE(powerPickup.ActiveSelf());
    EXPECT_FALSE(p.CanMove()) << "the power attack has begun";
}

TEST(PlayerCombatTest, TheSwordCutsAnArrowItRunsInto) {
    // A held arrow across the path at the blade's height; the character runs into it.
    PlayerWorld w(
        R"({"id": 500, "template": "arrow", "position": [0, 1.35, 1.6], "rotation": [0, 90, 0]})");
    w.Press("w");
    w.Seconds(0.8f);
    const auto arrows = w.Events("arrow");
    // One arrow event, with the phase "cut", also shows that the arrow reported nothing else, such
    // as a hit on the player.
    ASSERT_EQ(arrows.size(), 1u) << "the sword met the arrow";
    EXPECT_EQ(arrows[0].Find("phase")->AsString(), "cut");
    EXPECT_EQ(w.World().FindObject("Arrow"), nullptr);
    EXPECT_FALSE(w.Player().IsDead());
}
