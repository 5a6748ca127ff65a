// The contact relays and the float changer of turn triggers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "player/PlayerController.h"
#include "props/CollisionEvents.h"
#include "props/CollisionEventsFloat.h"
#include "props/DeathBox.h"
#include "props/FloatChanger.h"
#include "tests/props/PropsWorld.h"

namespace {

using RelayTest = PropsWorld;

// One moving body visits a solid wall and then a trigger zone, so a single log can show the enter,
// stay and exit of both contact kinds.
TEST_F(RelayTest, CollisionEventsRelaysAllSixCallbacksWithTheOtherShape) {
    engine::SceneObject& wall = Box("Wall", glm::vec3(0.0f), glm::vec3(1.0f), false, true);
    engine::SceneObject& zone = Box("Zone", {5, 0, 0}, glm::vec3(1.0f), true, true);
    std::vector<std::string> heard;
    // Both objects get listeners for all six events, and the logged object name tells which relay
    // heard what.
    for (engine::SceneObject* relayObject : {&wall, &zone}) {
        auto* relay = relayObject->AddComponent<CollisionEvents>();
        const std::string where = relayObject->Name();
        // The outer lambda makes one listener for each event label. The name is captured by value
        // because the listeners outlive this loop pass, while the log is captured by reference so
        // that all of them write to the same one.
        auto onCollision = [&heard, where](const char* what) {
            return [&heard, where, what](engine::Collision c) {
                heard.push_back(where + " " + what + " " + c.collider->GetObject().Name());
            };
        };
        auto onTrigger = [&heard, where](const char* what) {
            return [&heard, where, what](engine::Ref<engine::Collider> c) {
                heard.push_back(where + " " + what + " " + c.Get()->GetObject().Name());
            };
        };
        relay->OnCollisionEnterEvent.AddListener(onCollision("collision_enter"));
        relay->OnCollisionStayEvent.AddListener(onCollision("collision_stay"));
        relay->OnCollisionExitEvent.AddListener(onCollision("collision_exit"));
        relay->OnTriggerEnterEvent.AddListener(onTrigger("trigger_enter"));
        relay->OnTriggerStayEvent.AddListener(onTrigger("trigger_stay"));
        relay->OnTriggerExitEvent.AddListener(onTrigger("trigger_exit"));
    }
    // Two unit boxes with centres 0.9 apart overlap by 0.5 + 0.5 - 0.9 = 0.1, enough for a
    // contact. Three steps leave room for an enter and at least one stay.
    engine::SceneObject& mover = Box("Mover", {0, 0.9f, 0});
    tw.Step(3);
    // The jump ends the wall contact and starts the zone contact with the same 0.1 overlap, so the
    // next steps bring both the wall's exit and the zone's enter.
    mover.GetTransform().SetPosition({5, 0.9f, 0});
    tw.Step(3);
    // Far from both shapes, so the zone reports its exit.
    mover.GetTransform().SetPosition({20, 0, 0});
    tw.Step(3);

    // Only presence is checked, not order or number, because a stay line can be logged more than
    // once.
    auto saw = [&heard](const std::string& line) {
        return std::find(heard.begin(), heard.end(), line) != heard.end();
    };
    for (const char* line :
         {"Wall collision_enter Mover", "Wall collision_stay Mover", "Wall collision_exit Mover",
          "Zone trigger_enter Mover", "Zone trigger_stay Mover", "Zone trigger_exit Mover"})
        EXPECT_TRUE(saw(line)) << line;
}

// A turn trigger: a FloatChanger listens to the trigger's enter event between two recorders.
TEST_F(RelayTest, FloatChangerFlipsTheValueForThePlayersNextPassOnly) {
    // The player waits at y = 10, well clear of the trigger, whose top is at y = 1.
    PlayerController& player = LevelWithPlayer({0, 10, 0});
    engine::SceneObject& turn = Box("Turn", glm::vec3(0.0f), glm::vec3(2.0f), true, true);
    auto* events = turn.AddComponent<CollisionEventsFloat>();
    events->value = 45;
    auto* changer = turn.AddComponent<FloatChanger>();
    // The changer writes back into the same component whose event calls it, which is how one pass
    // sets the value for the next.
    changer->cef = events;
    std::vector<float> before, after;
    // The order in which listeners are added matters here: one recorder comes before the changer
    // and one after it, so the two logs would differ if the flip reached listeners later in the
    // same event.
    events->OnTriggerEnterEvent.AddListener(
        [&before](engine::Ref<engine::Collider>, float v) { before.push_back(v); });
    events->OnTriggerEnterEvent.AddListener(
        [changer](engine::Ref<engine::Collider> c, float v) { changer->ChangeFloat(c, v); });
    events->OnTriggerEnterEvent.AddListener(
        [&after](engine::Ref<engine::Collider>, float v) { after.push_back(v); });
    engine::SceneObject& crate = Box("Crate", {0, -10, 0});
    tw.Step();

    // Each pass goes in and fully out again, so the next visit counts as a new enter and not as a
    // continued contact.
    auto pass = [this](engine::SceneObject& body) {
        body.GetTransform().SetPosition({0, 0, 0});
        tw.Step(3);
        body.GetTransform().SetPosition({0, 10, 0});
        tw.Step(3);
    };
    pass(player.GetObject());
    pass(crate);  // not the player: heard, but the value stays
    pass(player.GetObject());
    pass(player.GetObject());

    // The player hears 45 and flips it to -45. The crate hears -45 and changes nothing. The player
    // then hears -45, flipping it to 45, and at last hears 45, which leaves -45 stored.
    EXPECT_EQ(before, (std::vector<float>{45, -45, -45, 45}));
    // Equal logs show that the argument is fixed when the event is raised, so the flip only shows
    // from the next event on.
    EXPECT_EQ(after, before);
    EXPECT_EQ(events->value, -45);
}

}  // namespace

namespace {

// Every prop of a level reads from a scene file under the code's field names.
TEST_F(RelayTest, PropsReadFromASceneFile) {
    // References use the ids in the text. Some name a component of the object, as cef does, while
    // trigger gives only the number 3 and leaves the component to be found from the field's type.
    // The Gate refers forward to object 3, so links must work for objects listed later.
    engine::Scene* scene = tw.LoadSceneText(R"({"objects": [
        {"id": 1, "name": "Turn", "components": [
            {"type": "BoxCollider", "isTrigger": true},
            {"type": "CollisionEventsFloat", "value": 45,
             "OnTriggerEnterEvent": [{"object": 1, "component": "FloatChanger",
                                      "operation": "ChangeFloat"}]},
            {"type": "FloatChanger", "cef": {"object": 1, "component": "CollisionEventsFloat"}}]},
        {"id": 2, "name": "Gate", "components": [
            {"type": "BoxCollider", "isTrigger": true},
            {"type": "CollisionEvents",
             "OnCollisionEnterEvent": [{"object": 3, "component": "DeathBox",
                                        "operation": "TurnOffBox"}]}]},
        {"id": 3, "name": "Spikes", "components": [
            {"type": "BoxCollider", "isTrigger": true},
            {"type": "DeathBox", "trigger": 3, "absolute": true},
            {"type": "AutoDestroy", "sec": 30}]}
    ]})");
    ASSERT_NE(scene, nullptr);
    auto* spikes = W().FindAll<DeathBox>().at(0);
    EXPECT_TRUE(spikes->absolute);
    // The bare object number has become the collider that sits on the same object as the DeathBox.
    EXPECT_EQ(spikes->trigger.Get(), spikes->GetComponent<engine::Collider>());
    EXPECT_EQ(W().FindAll<FloatChanger>().at(0)->cef.Get(),
              W().FindAll<CollisionEventsFloat>().at(0));
}

}  // namespace

namespace {

// A turn trigger as a level file wires it: the flip and the turn listen to one event.
TEST_F(RelayTest, AWiredTurnTriggerTurnsBy45ThenMinus45Then45) {
    // ChangeFloat is listed before TurnPlayer, yet the turn must use the value the event was
    // raised with. Here pc and cef are given as bare object ids.
    tw.LoadSceneText(R"({"objects": [
        {"id": 1, "name": "Level", "components": [{"type": "LevelController", "pc": 2}]},
        {"id": 2, "name": "Player", "position": [0, 10, 0], "components": [
            {"type": "BoxCollider"}, {"type": "RigidBody", "isKinematic": true},
            {"type": "PlayerController"}]},
        {"id": 3, "name": "Crate", "position": [0, -10, 0], "components": [
            {"type": "BoxCollider"}, {"type": "RigidBody", "isKinematic": true}]},
        {"id": 4, "name": "Turn", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "CollisionEventsFloat", "value": 45, "OnTriggerEnterEvent": [
                {"object": 4, "component": "FloatChanger", "operation": "ChangeFloat"},
                {"object": 1, "component": "LevelController", "operation": "TurnPlayer"}]},
            {"type": "FloatChanger", "cef": 4}]},
        {"id": 5, "name": "Wall", "position": [20, 0, 0], "components": [
            {"type": "BoxCollider"},
            {"type": "CollisionEvents", "OnCollisionEnterEvent": [
                {"object": 1, "component": "LevelController", "operation": "TryEndLevel"}]}]},
        {"id": 6, "name": "Enemy", "position": [-20, 0, 0], "components": [
            {"type": "EnemyController"}]}
    ]})");
    tw.Step();
    engine::SceneObject* player = W().FindObject("Player");
    engine::SceneObject* crate = W().FindObject("Crate");
    // The body returns to y = 10 after its visit, outside the trigger, so the next pass raises a
    // fresh enter event.
    auto pass = [this](engine::SceneObject* body, glm::vec3 at) {
        body->GetTransform().SetPosition(at);
        tw.Step(3);
        body->GetTransform().SetPosition({0, 10, 0});
        tw.Step(40);
    };
    pass(player, glm::vec3(0.0f));
    pass(crate, glm::vec3(0.0f));
    pass(player, glm::vec3(0.0f));
    pass(player, glm::vec3(0.0f));
    std::vector<double> angles;
    for (const engine::Value& e : Events("level_turn"))
        angles.push_back(e.Find("angle")->AsDouble());
    // Four passes give three turns: the crate's enter raises the event with -45 but logs no turn
    // and does not flip the value, so the player's second pass still gets -45.
    EXPECT_EQ(angles, (std::vector<double>{45, -45, 45}));

    // A collision event hands the other shape over as well: the player at the wall ends the level.
    EXPECT_TRUE(Events("level_end").empty());
    // The wall stands at x = 20 and both shapes are unit boxes by default size, so a height of 0.9
    // gives the same slight overlap as in the relay test.
    pass(player, {20, 0.9f, 0});
    EXPECT_EQ(Events("level_end").size(), 1u);
}

}  // namespace
