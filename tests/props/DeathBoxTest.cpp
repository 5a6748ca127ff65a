// Death boxes: who they kill, who they spare, and cutting them harmless.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/ObjectSlicer.h"
#include "engine/slice/Plane.h"
#include "player/PlayerController.h"
#include "props/DeathBox.h"
#include "tests/props/PropsWorld.h"

namespace {

// Builds boxes that already overlap the death box when the world starts, runs a few frames so the
// overlaps are noticed, and then reads the outcome from three places: the hits noted by each
// receiver, the players' death state and the trace events. Every body has to be in place before
// the step whose contacts it should take part in. The later tests switch a box off, directly or by
// a cut, and place a body inside it afterwards, where an empty hit list shows that it stays
// harmless.
class DeathBoxTest : public PropsWorld {
protected:
    // A static trigger box at the origin with a DeathBox on it.
    DeathBox& Spikes(bool absolute = false, glm::vec3 position = glm::vec3(0.0f)) {
        engine::SceneObject& spikes = Box("Spikes", position, glm::vec3(2.0f), true, true);
        auto* box = spikes.AddComponent<DeathBox>();
        // The box works through this reference, so it is wired by hand to the collider on the same
        // object.
        box->trigger = spikes.GetComponent<engine::Collider>();
        box->absolute = absolute;
        return *box;
    }
};

TEST_F(DeathBoxTest, KillsDamageableBodiesAndSparesTriggersAndShapesWithoutTheirOwnReceiver) {
    Spikes();
    // The box is 2 wide and spans -1..1, so all three shapes lie within its reach, and position
    // alone cannot explain who is spared.
    auto& walker = *Box("Walker", {0.5f, 0, 0}).AddComponent<DamageRecorder>();
    auto& ghost =
        *Box("Ghost", {-0.5f, 0, 0}, glm::vec3(0.5f), true).AddComponent<DamageRecorder>();
    // A receiver on the parent of the shape that enters is not the shape's own.
    engine::SceneObject& carrier = tw.Create("Carrier");
    auto& carried = *carrier.AddComponent<DamageRecorder>();
    // Only the child has a shape, and only the parent has a receiver.
    Box("Hand", {0, 0.5f, 0}).GetTransform().SetParent(&carrier.GetTransform());
    tw.Step(3);

    // Exactly one entry after three frames of overlap: a body is hit once, not once a frame.
    EXPECT_EQ(walker.hits, std::vector<std::string>{"plain"});
    EXPECT_TRUE(ghost.hits.empty());
    EXPECT_TRUE(carried.hits.empty());
    auto events = Events("death_box");
    // The spared shapes leave no trace event either.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Find("victim")->AsString(), "Walker");
    EXPECT_FALSE(events[0].Find("forced")->AsBool());
}

TEST_F(DeathBoxTest, NeverHurtsTheBodyItIsMountedOn) {
    // A bash enemy's weapon: the box hangs under the enemy's root, whose body reaches into it.
    engine::SceneObject& enemy = Box("Enemy", glm::vec3(0.0f));
    auto& enemyHits = *enemy.AddComponent<DamageRecorder>();
    DeathBox& weapon = Spikes();
    // Mounted before the first step, so the enemy is already the box's parent when the overlap is
    // first noticed.
    weapon.GetTransform().SetParent(&enemy.GetTransform());
    auto& bystander = *Box("Bystander", {0.8f, 0, 0}).AddComponent<DamageRecorder>();
    tw.Step(3);

    EXPECT_TRUE(enemyHits.hits.empty());
    // The bystander proves that the mounted box is live, so the enemy's empty list is not due to a
    // dead weapon.
    EXPECT_EQ(bystander.hits, std::vector<std::string>{"plain"});
}

TEST_F(DeathBoxTest, OnlyAnAbsoluteBoxKillsAnInvinciblePlayer) {
    struct Case {
        bool absolute;
        float x;
    };
    // The pairs stand 10 apart and a box reaches only 1 from its centre, so each player meets just
    // its own box.
    const Case cases[] = {{false, 0.0f}, {true, 10.0f}};
    std::vector<PlayerController*> players;
    for (const Case& c : cases) {
        Spikes(c.absolute, {c.x, 0, 0});
        auto* player = Box("Player", {c.x, 0, 0}).AddComponent<PlayerController>();
        player->invincible = true;
        players.push_back(player);
    }
    tw.Step(3);

    EXPECT_FALSE(players[0]->IsDead());
    EXPECT_TRUE(players[1]->IsDead());
    auto events = Events("death_box");
    // The event is traced even for the player who survives, so it records the attempt and not a
    // death.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].Find("forced")->AsBool());
    EXPECT_TRUE(events[1].Find("forced")->AsBool());
}

TEST_F(DeathBoxTest, TurnOffBoxSwitchesAnArmedBoxOffForGoodAndLeavesAnOffBoxAlone) {
    DeathBox& armed = Spikes();
    armed.TurnOffBox();
    EXPECT_FALSE(armed.Enabled());
    EXPECT_FALSE(armed.trigger.Get()->Enabled());
    auto& walker = *Box("Walker", {0.5f, 0, 0}).AddComponent<DamageRecorder>();
    tw.Step(3);
    EXPECT_TRUE(walker.hits.empty());

    // A box switched off by hand (component only) keeps its trigger when told again.
    DeathBox& off = Spikes();
    // This disables the component alone, so the trigger stays on and shows whether the next call
    // did anything.
    off.SetEnabled(false);
    off.TurnOffBox();
    EXPECT_TRUE(off.trigger.Get()->Enabled());
    // The one event comes from the armed box; the call on the off box traces nothing.
    EXPECT_EQ(Events("box_off").size(), 1u);
}

TEST_F(DeathBoxTest, CuttingABoxSwitchesOffBothHalves) {
    engine::SceneObject& trap = Box("Trap", glm::vec3(0.0f), glm::vec3(1.0f), true, true);
    trap.AddComponent<engine::MeshRenderer>()->SetMesh("box");
    auto* box = trap.AddComponent<DeathBox>();
    box->trigger = trap.GetComponent<engine::Collider>();
    auto* slicer = trap.AddComponent<engine::ObjectSlicer>();
    tw.Step();

    // The plane x = 0 splits the unit box into halves spanning -0.5..0 and 0..0.5.
    engine::ObjectSliceResult cut =
        slicer->Slice(engine::Plane::FromNormalAndPoint({1, 0, 0}, glm::vec3(0.0f)));
    ASSERT_TRUE(cut.WasCut());
    for (engine::SceneObject* half : {cut.negative.Get(), cut.positive.Get()}) {
        auto* halfBox = half->GetComponent<DeathBox>();
        ASSERT_NE(halfBox, nullptr);
        EXPECT_FALSE(halfBox->Enabled());
        ASSERT_NE(halfBox->trigger.Get(), nullptr);
        // Each half must refer to its own collider; a reference to another object's would switch
        // off the wrong shape.
        EXPECT_EQ(&halfBox->trigger.Get()->GetObject(), half);
        EXPECT_FALSE(halfBox->trigger.Get()->Enabled());
    }
    // x = 0.3 lies inside the positive half, which would hit the walker if it were still armed.
    auto& walker = *Box("Walker", {0.3f, 0, 0}).AddComponent<DamageRecorder>();
    tw.Step(3);
    EXPECT_TRUE(walker.hits.empty());
}

}  // namespace
