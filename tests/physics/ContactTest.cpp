// Contact callbacks: collisions, triggers, exits by deactivation and destruction, handlers
// that destroy things, kinematic contacts, and colliders on a body's children.
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Destroys (or deactivates) the other object as soon as it touches.
class Destroyer : public Behaviour {
public:
    // Chosen by the test before contact. The first two remove the other object, the third switches
    // it off, and the last switches off the object that carries this handler.
    enum class How { Destroy, DestroyImmediate, Deactivate, DeactivateSelf } how = How::Destroy;
    int calls = 0;
    void OnCollisionEnter(const Collision& c) override { Act(c.collider->GetObject()); }
    void OnTriggerEnter(Collider& other) override { Act(other.GetObject()); }

private:
    void Act(SceneObject& other) {
        // Counted before acting, because the action may remove or switch off an object while its
        // own callback is still running.
        ++calls;
        switch (how) {
            case How::Destroy:
                other.GetWorld().Destroy(other);
                break;
            case How::DestroyImmediate:
                // The object is gone when this returns, so neither the reference nor the collision
                // data that led to it may be used afterwards.
                other.GetWorld().DestroyImmediate(other);
                break;
            case How::Deactivate:
                other.SetActive(false);
                break;
            case How::DeactivateSelf:
                GetObject().SetActive(false);
                break;
        }
    }
};

class ExitCounter : public Behaviour {
public:
    // Belongs to the test and must be set before the first exit, as the handlers write through it
    // unchecked. Keeping the number outside lets it be read after the component has been
    // destroyed.
    int* count = nullptr;
    void OnTriggerExit(Collider&) override { ++*count; }
    void OnCollisionExit(const Collision&) override { ++*count; }
};

}  // namespace

TEST_F(PhysicsTest, CollisionEnterStayExitReachBothObjects) {
    SceneObject& ground = Ground();
    auto* groundLog = ground.AddComponent<ContactLog>();
    SceneObject& ball = DynamicSphere("Ball", {0, 2, 0});
    auto* ballLog = ball.AddComponent<ContactLog>();
    // The stay check further down reads the ball's log, so recording is switched on there.
    ballLog->recordStay = true;
    Seconds(1.5f);
    ASSERT_GE(groundLog->Count("enter:Ball"), 1);
    // Exactly one enter, although the ball goes on lying on the ground: lasting contact is told as
    // stays and not as new enters.
    EXPECT_EQ(groundLog->Count("enter:Ball"), 1);
    EXPECT_EQ(ballLog->log.front(), "enter:Ground");
    EXPECT_GT(ballLog->Count("stay:Ground"), 10);

    // Each side is told the contact from its own point of view: collider is the other object's,
    // thisCollider its own. The ground has no body, hence the null below.
    const Collision& hit = ballLog->collisions.front();
    EXPECT_EQ(hit.collider, ground.GetComponent<BoxCollider>());
    EXPECT_EQ(hit.thisCollider, ball.GetComponent<SphereCollider>());
    EXPECT_EQ(hit.rigidBody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_GT(hit.contacts[0].normal.y, 0.9f) << "from the ground towards the ball";
    EXPECT_NEAR(hit.contacts[0].point.y, 0, 0.05f);
    EXPECT_LT(hit.relativeVelocity.y, -5) << "the ball came down at about 6 m/s";
    // The same impact seen from the ground has the opposite sign: the ball sees -y and the ground
    // +y.
    EXPECT_GT(groundLog->collisions.front().relativeVelocity.y, 5);

    // Lifting the ball away ends the contact.
    ball.GetTransform().SetPosition({0, 10, 0});
    // Without gravity and with its speed cleared the ball stays up at 10, so it cannot come back
    // and begin a second contact.
    ball.GetComponent<RigidBody>()->SetUseGravity(false);
    ball.GetComponent<RigidBody>()->SetVelocity({0, 0, 0});
    Seconds(0.1f);
    EXPECT_EQ(groundLog->Count("exit:Ball"), 1);
    EXPECT_EQ(ballLog->Count("exit:Ground"), 1);
    // An exit is reported after the shapes have parted, so it carries no contact points and
    // handlers must not read contacts[0].
    EXPECT_TRUE(ballLog->collisions.back().contacts.empty());
}

TEST_F(PhysicsTest, TriggersReportEnterAndExitWithoutStopping) {
    SceneObject& zone = TriggerBox("Zone", {0, 0, 0}, {4, 1, 4});
    auto* zoneLog = zone.AddComponent<ContactLog>();
    SceneObject& ball = DynamicSphere("Ball", {0, 3, 0}, 0.25f);
    auto* ballLog = ball.AddComponent<ContactLog>();
    Seconds(2);
    EXPECT_LT(ball.GetTransform().Position().y, -3) << "passes through";
    // The whole log is compared, so a repeated enter, or a solid collision reported next to the
    // trigger, would fail as well.
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"trigger_enter:Ball", "trigger_exit:Ball"}));
    EXPECT_EQ(ballLog->log, (std::vector<std::string>{"trigger_enter:Zone", "trigger_exit:Zone"}));

    // Static shapes do not trigger.
    StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
    Seconds(0.2f);
    // The wall stands in the middle of the zone, yet the log keeps its two entries.
    EXPECT_EQ(zoneLog->log.size(), 2u);
}

TEST_F(PhysicsTest, LeavingTheWorldInsideATriggerGivesItsExit) {
    struct Case {
        const char* name;
        void (*leave)(World&, SceneObject&);
        bool atOnce;  // the exit comes from inside the call
    };
    const Case cases[] = {
        {"deactivate", [](World&, SceneObject& o) { o.SetActive(false); }, true},
        {"disable collider",
         [](World&, SceneObject& o) { o.GetComponent<SphereCollider>()->SetEnabled(false); }, true},
        {"destroy", [](World& w, SceneObject& o) { w.Destroy(o); }, false},
    };
    for (const Case& c : cases) {
        SceneObject& zone = TriggerBox("Zone", {0, 0, 0}, {4, 4, 4});
        auto* zoneLog = zone.AddComponent<ContactLog>();
        SceneObject& ball = DynamicSphere("Ball", {0, 0, 0}, 0.25f);
        // Destroying the ball leaves the plain reference dangling. The Ref can tell whether the
        // object still exists and is what the cleanup uses.
        const Ref<SceneObject> ballRef(&ball);
        // Without gravity the ball stays inside the zone, so its exit can come only from the way
        // it leaves the world.
        ball.GetComponent<RigidBody>()->SetUseGravity(false);
        Seconds(0.1f);
        ASSERT_EQ(zoneLog->log, (std::vector<std::string>{"trigger_enter:Ball"})) << c.name;
        c.leave(W(), ball);
        // Switching off takes effect within the call, so the exit has already arrived. Destroy
        // waits for the next step, so at this point nothing has been reported yet.
        EXPECT_EQ(zoneLog->Count("trigger_exit:Ball"), c.atOnce ? 1 : 0) << c.name;
        tw.Step();
        EXPECT_EQ(zoneLog->Count("trigger_exit:Ball"), 1) << c.name;
        Seconds(0.1f);
        // Still two entries after more steps: the exit is not given a second time when the
        // simulation itself notices that the ball is missing.
        EXPECT_EQ(zoneLog->log.size(), 2u) << c.name;
        W().DestroyImmediate(zone);
        if (SceneObject* left = ballRef.Get()) W().DestroyImmediate(*left);
        tw.Step();
    }
}

TEST_F(PhysicsTest, AnUnloadingSceneIsNotCalledBackForItsOwnExits) {
    Scene* level = tw.LoadSceneText(R"({"objects": [
      {"id": 1, "name": "LevelZone", "components": [{"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true}]},
      {"id": 2, "name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.25},
                                               {"type": "RigidBody", "useGravity": false}]}]})",
                                    "level.json");
    ASSERT_NE(level, nullptr);
    int levelExits = 0;
    // The counters sit on both objects of the level, which overlap each other and would otherwise
    // be told of each other's exit during the unload.
    W().FindObject("LevelZone")->AddComponent<ExitCounter>()->count = &levelExits;
    W().FindObject("Ball")->AddComponent<ExitCounter>()->count = &levelExits;
    // This second scene outlives the level. Its zone overlaps the level's ball and is the one that
    // must still hear about the exit.
    Scene& boot = W().Scenes().CreateEmptyScene("boot");
    SceneObject& bootZone = W().CreateObject("BootZone", nullptr, &boot);
    bootZone.AddComponent<BoxCollider>()->SetSize({4, 4, 4});
    bootZone.GetComponent<BoxCollider>()->SetTrigger(true);
    auto* bootLog = bootZone.AddComponent<ContactLog>();
    Seconds(0.1f);
    ASSERT_EQ(bootLog->log, (std::vector<std::string>{"trigger_enter:Ball"}));

    W().Scenes().UnloadNow(*level);
    // No step is run after the unload, so the exit has to be delivered from inside UnloadNow.
    EXPECT_EQ(bootLog->log, (std::vector<std::string>{"trigger_enter:Ball", "trigger_exit:Ball"}));
    EXPECT_EQ(levelExits, 0) << "the level's own objects are going";

    // Later exits of surviving scenes are delivered as usual.
    SceneObject& ball = DynamicSphere("Ball2", {0, 0, 0}, 0.25f);
    ball.GetComponent<RigidBody>()->SetUseGravity(false);
    Seconds(0.1f);
    // The same kind of exit outside an unload, to show that the silence ended with the unload and
    // did not stay switched on.
    W().Destroy(ball);
    tw.Step();
    EXPECT_EQ(bootLog->Count("trigger_exit:Ball2"), 1);
}

TEST_F(PhysicsTest, HandlersMayDestroyOrDeactivateAnything) {
    // Each way of removing things runs in a fresh setup. What matters is that the simulation gets
    // through the second with objects vanishing during its callbacks.
    const Destroyer::How hows[] = {Destroyer::How::Destroy, Destroyer::How::DestroyImmediate,
                                   Destroyer::How::Deactivate, Destroyer::How::DeactivateSelf};
    for (Destroyer::How how : hows) {
        SceneObject& ground = Ground();
        auto* destroyer = ground.AddComponent<Destroyer>();
        destroyer->how = how;
        auto* log = ground.AddComponent<ContactLog>();
        SceneObject& zone = TriggerBox("Zone", {0, 1, 0}, {10, 0.5f, 10});
        zone.AddComponent<Destroyer>()->how = how;
        // Some balls will be destroyed by the handlers, so Refs are held and each is checked
        // before the cleanup touches it.
        std::vector<Ref<SceneObject>> balls;
        for (int i = 0; i < 6; ++i)
            balls.emplace_back(&DynamicSphere("Ball", {i * 1.2f - 3, 0.3f, 0}, 0.25f));
        Seconds(1);
        EXPECT_GE(destroyer->calls + zone.GetComponent<Destroyer>()->calls, 1)
            << static_cast<int>(how);
        (void)log;
        // Zone and ground are removed directly, without a check. That holds because the handlers
        // act on the balls or, at most, switch off their own object.
        W().DestroyImmediate(zone);
        for (auto& b : balls)
            if (SceneObject* o = b.Get()) W().DestroyImmediate(*o);
        W().DestroyImmediate(ground);
        tw.Step();
    }
}

TEST_F(PhysicsTest, DestroyingTheOtherObjectInAHandlerStillGivesTheExit) {
    SceneObject& zone = TriggerBox("Zone", {0, 0, 0}, {4, 4, 4});
    auto* zoneLog = zone.AddComponent<ContactLog>();
    zone.AddComponent<Destroyer>()->how = Destroyer::How::DestroyImmediate;
    SceneObject& ball = DynamicSphere("Ball", {0, 0, 0}, 0.25f);
    auto* ballLog = ball.AddComponent<ContactLog>();
    (void)ballLog;
    Ref<SceneObject> ballRef(&ball);
    // Two frames are 1/30 s and thus contain at least one physics step of 0.02 s, while a single
    // frame might contain none.
    tw.Step(2);
    EXPECT_FALSE(ballRef);
    // The exit arrives although the ball was destroyed inside its enter, and it can still be
    // matched by name.
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"trigger_enter:Ball", "trigger_exit:Ball"}));
}

TEST_F(PhysicsTest, KinematicBodiesReportTouchingStaticAndKinematicShapes) {
    SceneObject& enemy = StaticBox("Enemy", {0, 1, 0}, {1, 2, 1});
    auto* enemyLog = enemy.AddComponent<ContactLog>();
    SceneObject& guard = DynamicBox("Guard", {0, 1, 3}, {1, 2, 1});
    guard.GetComponent<RigidBody>()->SetKinematic(true);
    auto* guardLog = guard.AddComponent<ContactLog>();
    SceneObject& sword = DynamicBox("Sword", {-3, 1, 0}, {1, 0.1f, 0.1f});
    sword.GetComponent<RigidBody>()->SetKinematic(true);
    auto* swordLog = sword.AddComponent<ContactLog>();
    SceneObject& wall = StaticBox("Wall", {5, 1, 0}, {1, 2, 1});
    auto* wallLog = wall.AddComponent<ContactLog>();
    tw.Step();
    // The blade spans x from -3.5 to -2.5 and the enemy begins at -0.5, so the log must start
    // empty.
    EXPECT_TRUE(swordLog->log.empty());

    sword.GetTransform().SetPosition({-0.4f, 1, 0});  // the blade reaches into the enemy
    tw.Step(2);
    EXPECT_EQ(swordLog->Count("enter:Enemy"), 1);
    EXPECT_EQ(enemyLog->Count("enter:Sword"), 1);
    sword.GetTransform().SetPosition({0, 1, 2.6f});  // into the kinematic guard
    tw.Step(2);
    // At z = 2.6 the blade is clear of the enemy, which ends at 0.5, and inside the guard, which
    // begins at 2.5. One move thus ends one contact and starts another.
    EXPECT_EQ(swordLog->Count("exit:Enemy"), 1);
    EXPECT_EQ(guardLog->Count("enter:Sword"), 1);

    // Two static shapes never report, even when moved into each other.
    wall.GetTransform().SetPosition({0.5f, 1, 0});
    tw.Step(2);
    EXPECT_TRUE(wallLog->log.empty());
    EXPECT_EQ(enemyLog->Count("enter:Wall"), 0);
}

TEST_F(PhysicsTest, ChildCollidersReportToTheirObjectAndToTheBodyObject) {
    Ground();
    SceneObject& body = tw.Create("Body");
    body.GetTransform().SetPosition({0, 2, 0});
    // The body object has no collider of its own; its shape is made up of those on its children.
    body.AddComponent<RigidBody>();
    auto* bodyLog = body.AddComponent<ContactLog>();
    SceneObject& foot = tw.Create("Foot", &body.GetTransform());
    foot.GetTransform().SetLocalPosition({0, -0.5f, 0});
    foot.AddComponent<BoxCollider>()->SetSize({1, 0.2f, 1});
    auto* footLog = foot.AddComponent<ContactLog>();
    SceneObject& head = tw.Create("Head", &body.GetTransform());
    head.GetTransform().SetLocalPosition({0, 0.5f, 0});
    head.AddComponent<SphereCollider>()->SetRadius(0.3f);
    Seconds(2);
    EXPECT_EQ(footLog->Count("enter:Ground"), 1);
    // One touch reaches two objects: the foot that owns the collider and the parent that owns the
    // body. The body's handler can tell which part touched from thisCollider.
    EXPECT_EQ(bodyLog->Count("enter:Ground"), 1);
    ASSERT_FALSE(bodyLog->collisions.empty());
    EXPECT_EQ(bodyLog->collisions[0].thisCollider, foot.GetComponent<BoxCollider>());
    // The foot sits half a metre down and is 0.2 thick, so its underside is 0.6 below the body's
    // origin.
    EXPECT_NEAR(body.GetTransform().Position().y, 0.6f, 0.05f) << "rests on its foot";

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    // Coming from above, the ray meets the head first, its top being about 1.4 m up. The hit names
    // the child's collider but the parent's body.
    EXPECT_EQ(hit.collider, head.GetComponent<SphereCollider>());
    EXPECT_EQ(hit.rigidBody, body.GetComponent<RigidBody>());
}

TEST_F(PhysicsTest, ReparentedCollidersJoinOrLeaveBodies) {
    Ground();
    SceneObject& body = DynamicBox("Body", {0, 3, 0});
    SceneObject& arrow = StaticBox("Arrow", {5, 3, 0}, {0.1f, 0.1f, 1});
    tw.Step();
    EXPECT_EQ(arrow.GetComponent<BoxCollider>()->AttachedRigidBody(), nullptr);
    arrow.GetTransform().SetParent(&body.GetTransform());
    arrow.GetTransform().SetLocalPosition({0, 0, 0.5f});
    RaycastHit hit;
    // No step is run after the change of parent, so the query itself must see the new arrangement.
    // The arrow reaches z = 1 and the box 0.5, so the ray from z = 5 meets the arrow first.
    ASSERT_TRUE(Physics::Raycast({0, 3, 5}, {0, 0, -1}, hit, 10, LayerMask::All()));
    EXPECT_EQ(hit.collider, arrow.GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidBody, body.GetComponent<RigidBody>());
    Seconds(2);
    EXPECT_LT(arrow.GetTransform().Position().y, 1) << "falls with its body";

    arrow.GetTransform().SetParent(nullptr);
    arrow.GetTransform().SetPosition({5, 3, 0});
    Seconds(0.5f);
    // With its parent gone the arrow has no body, so it hangs at 3 where a dynamic one would have
    // dropped over a metre.
    EXPECT_NEAR(arrow.GetTransform().Position().y, 3, 1e-4f) << "static again";
}

TEST_F(PhysicsTest, TraceRecordsEntersAndRest) {
    Ground();
    DynamicBox("Crate", {0, 2, 0});
    Seconds(4);
    auto enters = tw.Events("collision_enter");
    // One contact gives one event in the trace, although both objects would be called back.
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].Find("b")->AsString(), "Crate");
    auto rest = tw.Events("physics_rest");
    // Rest is traced once, when things have settled, and not in every step after that. Only the
    // crate counts, as the ground has no body.
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].Find("bodies")->AsInt(), 1);
}
