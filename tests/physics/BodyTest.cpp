// Bodies under the simulation: falling, resting, constraints, forces, explosions, joints,
// the lifecycle, and scene-file configuration.
#include <cmath>

#include "engine/content/Instantiate.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PreparedHull.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

TEST_F(PhysicsTest, BodiesFallAndComeToRestOnTheGround) {
    Ground();
    SceneObject& box = DynamicBox("Box", {0, 5, 0});
    SceneObject& ball = DynamicSphere("Ball", {3, 8, 0}, 0.5f);
    Seconds(0.5f);
    // Free fall covers about 1.2 m in half a second (0.5 * 9.81 * 0.25), so the box should be near
    // 3.8.
    EXPECT_LT(box.GetTransform().Position().y, 4.0f) << "falls under gravity";
    Seconds(5);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_TRUE(box.GetComponent<RigidBody>()->IsSleeping());
    // The ball is judged by its speed, not by sleep, so a slow remaining roll passes.
    EXPECT_LT(glm::length(ball.GetComponent<RigidBody>()->Velocity()), 0.05f);
}

TEST_F(PhysicsTest, AStackOfBoxesStands) {
    Ground();
    // The boxes start 1.05 m apart, which leaves gaps of 5 cm. The stack therefore has to take
    // small impacts as it closes: the top box starts at 4.7 and should end at 4.5.
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 5; ++i)
        boxes.push_back(&DynamicBox("Box" + std::to_string(i), {0, 0.5f + 1.05f * i, 0}));
    Seconds(4);
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 p = boxes[static_cast<size_t>(i)]->GetTransform().Position();
        EXPECT_NEAR(p.y, 0.5f + i, 0.06f) << i;
        // Sideways drift is checked as well, since a stack about to topple can still have nearly
        // the right heights.
        EXPECT_NEAR(p.x, 0, 0.05f) << i;
    }
}

TEST_F(PhysicsTest, GravityFlagAndWorldGravity) {
    SceneObject& floating = DynamicBox("Floating", {0, 5, 0});
    floating.GetComponent<RigidBody>()->SetUseGravity(false);
    SceneObject& falling = DynamicBox("Falling", {5, 5, 0});
    Seconds(1);
    EXPECT_NEAR(floating.GetTransform().Position().y, 5, 1e-4f);
    // One second of gravity from rest gives 9.81 m/s downwards. The floating box beside it shows
    // that the flag acts on one body and not on the world.
    EXPECT_NEAR(falling.GetComponent<RigidBody>()->Velocity().y, -9.81f, 0.05f);

    Physics::SetGravity({0, 0, 0});
    // Read after gravity is switched off, so the body has to keep exactly the speed it had: no
    // gravity does not mean standing still.
    const float vy = falling.GetComponent<RigidBody>()->Velocity().y;
    Seconds(0.5f);
    EXPECT_NEAR(falling.GetComponent<RigidBody>()->Velocity().y, vy, 1e-3f);
    EXPECT_EQ(Physics::Gravity(), glm::vec3(0.0f));
}

TEST_F(PhysicsTest, ConstraintsFreezeAxes) {
    SceneObject& y = DynamicBox("FrozenY", {0, 5, 0});
    // Gravity stays on for this body, so the constraint has something to hold against.
    y.GetComponent<RigidBody>()->SetConstraints(BodyConstraints::FreezePositionY);
    SceneObject& spin = DynamicBox("NoSpin", {5, 5, 0});
    auto* rb = spin.GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(BodyConstraints::FreezeRotation);
    // The push acts half a metre to the side of the centre. On a free body that gives a turn about
    // Y as well as motion along z, so the frozen rotation is really put to the test.
    rb->AddForceAtPosition({0, 0, 5}, {5.5f, 5, 0}, ForceMode::Impulse);
    Seconds(1);
    EXPECT_NEAR(y.GetTransform().Position().y, 5, 1e-4f);
    EXPECT_GT(spin.GetTransform().Position().z, 4.0f) << "the push still moves it";
    EXPECT_LT(glm::length(rb->AngularVelocity()), 1e-4f);
    // A dot product of 1 with the identity rotation means that the box has not turned at all.
    EXPECT_NEAR(glm::dot(spin.GetTransform().Rotation(), glm::quat(1, 0, 0, 0)), 1, 1e-4f);

    // Everything frozen: a switched-off body stays where it is.
    rb->SetConstraints(BodyConstraints::FreezeAll);
    // Gravity is turned back on and the body still has its speed from the push, so freezing has to
    // stop a moving body as well as hold up a falling one.
    rb->SetUseGravity(true);
    const glm::vec3 at = spin.GetTransform().Position();
    Seconds(1);
    EXPECT_LT(glm::length(spin.GetTransform().Position() - at), 1e-4f);
}

TEST_F(PhysicsTest, ForcesInWorldAndLocalAxes) {
    // With a push of 2 on a body of 2 kg, an impulse gives 2 / 2 = 1 m/s and a velocity change
    // gives 2 whatever the mass. Over one step of 0.02 s a force gives 2 / 2 * 0.02 = 0.02 and an
    // acceleration 2 * 0.02 = 0.04.
    struct Case {
        ForceMode mode;
        bool local;
        glm::vec3 expectedVelocity;  // after one step of a 2 kg body turned 90° about Y
    };
    // Local +X of a body yawed by 90° is world -Z.
    const Case cases[] = {
        {ForceMode::Impulse, false, {1, 0, 0}},
        {ForceMode::VelocityChange, false, {2, 0, 0}},
        {ForceMode::Impulse, true, {0, 0, -1}},
        {ForceMode::Force, false, {0.02f, 0, 0}},
        {ForceMode::Acceleration, false, {0.04f, 0, 0}},
    };
    for (const Case& c : cases) {
        SceneObject& o = DynamicBox("Body", {0, 0, 0}, glm::vec3(1), 2);
        // The body is turned in the world-axis cases too, which shows that AddForce pays no heed
        // to its rotation.
        o.GetTransform().SetEulerAngles({0, 90, 0});
        auto* rb = o.GetComponent<RigidBody>();
        rb->SetUseGravity(false);
        if (c.local) {
            rb->AddRelativeForce({2, 0, 0}, c.mode);
        } else {
            rb->AddForce({2, 0, 0}, c.mode);
        }
        // A single frame of 1/60 s is shorter than a physics step. Two frames hold one step, with
        // about 0.013 s left over; a third would bring a second step and double the results of
        // Force and Acceleration.
        tw.Step(2);  // 1/30 s: one 0.02 s physics step
        const glm::vec3 v = rb->Velocity();
        EXPECT_LT(glm::length(v - c.expectedVelocity), 1e-3f)
            << "mode " << static_cast<int>(c.mode) << " local " << c.local << ": " << v.x << " "
            << v.y << " " << v.z;
        // The next case puts its body at the same spot, where a leftover box would push it away.
        W().DestroyImmediate(o);
    }
}

TEST_F(PhysicsTest, ExplosionFallsOffWithDistanceAndLifts) {
    // The push falls off in a straight line with distance: 10 * (1 - 2.5 / 5) = 5, pointing from
    // the centre to the target.
    EXPECT_EQ(ExplosionPush(10, {0, 0, 0}, 5, 0, {2.5f, 0, 0}), glm::vec3(5, 0, 0));
    EXPECT_EQ(ExplosionPush(10, {0, 0, 0}, 5, 0, {5, 0, 0}), glm::vec3(0.0f))
        << "nothing at the radius";
    // A radius of 0 turns the falloff off, so a target 50 m away still gets the full 10.
    EXPECT_EQ(ExplosionPush(10, {0, 0, 0}, 0, 0, {50, 0, 0}), glm::vec3(10, 0, 0))
        << "no radius: full reach";

    struct Case {
        float surfaceDistance;  // from the explosion to the nearest point of the ball
        float upwards;
        float expectedSpeed;
        bool lifted;
    };
    // Speeds follow 10 * (1 - distance / 5) for a ball of 1 kg: 1 m gives 8, 2.5 m gives 5, 4 m
    // gives 2. Beyond the radius the push stays at 0 and does not turn into a pull. The last case
    // has the same speed as the one without upwards, so lifting tilts the push and adds nothing to
    // it.
    const Case cases[] = {
        {0.0f, 0, 10.0f, false}, {1.0f, 0, 8.0f, false}, {2.5f, 0, 5.0f, false},
        {4.0f, 0, 2.0f, false},  {5.0f, 0, 0.0f, false}, {7.0f, 0, 0.0f, false},
        {2.5f, 1, 5.0f, true},
    };
    for (const Case& c : cases) {
        // The centre is set one radius further out than the distance wanted, because the falloff
        // is measured to the nearest point of the ball and not to its centre.
        SceneObject& ball = DynamicSphere("Ball", {c.surfaceDistance + 0.5f, 0, 0}, 0.5f, 1);
        auto* rb = ball.GetComponent<RigidBody>();
        rb->SetUseGravity(false);
        rb->AddExplosionForce(10, {0, 0, 0}, 5, c.upwards, ForceMode::Impulse);
        // No step lies between the push and this read, so an impulse has to show in the velocity
        // at once.
        const glm::vec3 v = rb->Velocity();
        EXPECT_NEAR(glm::length(v), c.expectedSpeed, 0.02f) << "distance " << c.surfaceDistance;
        if (c.expectedSpeed > 0) EXPECT_GT(v.x, 0) << "pushed away";
        EXPECT_EQ(v.y > 0.5f, c.lifted)
            << "distance " << c.surfaceDistance << " upwards " << c.upwards;
        W().DestroyImmediate(ball);
    }
}

TEST_F(PhysicsTest, FixedJointHoldsBodiesTogether) {
    SceneObject& anchor = DynamicBox("Anchor", {0, 5, 0});
    anchor.AddComponent<FixedJoint>();  // to the world
    SceneObject& hanging = DynamicBox("Hanging", {0, 3.5f, 0});
    // The joint keeps the bodies as they stand when it is made, here 1.5 m apart with air between
    // the boxes. What holds the lower one up is the joint, not contact.
    hanging.AddComponent<FixedJoint>()->SetConnectedBody(anchor.GetComponent<RigidBody>());
    SceneObject& loose = DynamicBox("Loose", {5, 5, 0});
    Seconds(1);
    EXPECT_NEAR(anchor.GetTransform().Position().y, 5, 0.02f);
    EXPECT_NEAR(hanging.GetTransform().Position().y, 3.5f, 0.05f);
    // The loose box is the control: it drops about 4.9 m in this second, so gravity was working on
    // the two held ones.
    EXPECT_LT(loose.GetTransform().Position().y, 1);

    // Without the anchor's joint the pair falls together, keeping its distance.
    anchor.GetComponent<FixedJoint>()->SetEnabled(false);
    Seconds(1);
    const float gap = anchor.GetTransform().Position().y - hanging.GetTransform().Position().y;
    EXPECT_LT(anchor.GetTransform().Position().y, 1);
    // The boxes started at 5 and 3.5, so a gap of 1.5 after the fall shows that neither ran ahead
    // of the other.
    EXPECT_NEAR(gap, 1.5f, 0.05f);
}

TEST_F(PhysicsTest, FixedJointBreaksUnderLoad) {
    SceneObject& anchor = StaticBox("Ceiling", {0, 10, 0}, {1, 1, 1});
    (void)anchor;
    SceneObject& heavy = DynamicBox("Heavy", {0, 5, 0}, glm::vec3(1), 100);
    auto* joint = heavy.AddComponent<FixedJoint>();
    joint->SetBreakForce(50);  // newtons; the weight is about 981
    Seconds(0.5f);
    // The joint component outlives the break and can still be asked about it.
    EXPECT_TRUE(joint->IsBroken());
    // Once let go, the box can fall about 1.2 m in half a second. Ending below 4.5 means that the
    // joint gave way early and holds nothing any more.
    EXPECT_LT(heavy.GetTransform().Position().y, 4.5f);
}

TEST_F(PhysicsTest, BodiesTakePartOnlyWhileActiveAndEnabled) {
    SceneObject& parent = tw.Create("Parent");
    // Only the parent is switched off. The box's own flag is left alone, so this checks that being
    // inactive is passed down to children.
    parent.SetActive(false);
    SceneObject& box = tw.Create("Box", &parent.GetTransform());
    box.GetTransform().SetPosition({0, 5, 0});
    box.AddComponent<BoxCollider>();
    box.AddComponent<RigidBody>();
    Seconds(0.5f);
    // Compared without a tolerance: a body outside the simulation must not have its transform
    // written at all.
    EXPECT_EQ(box.GetTransform().Position().y, 5) << "inactive: not simulated";
    RaycastHit hit;
    // An inactive collider is also hidden from queries, not merely left out of the motion.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));

    parent.SetActive(true);
    Seconds(0.5f);
    EXPECT_LT(box.GetTransform().Position().y, 4.5f);

    // A disabled body leaves its collider behind as a static shape.
    box.GetComponent<RigidBody>()->SetEnabled(false);
    // The box is in mid-air here. It has to stop where it is, although it was falling when the
    // body was disabled.
    const float y = box.GetTransform().Position().y;
    Seconds(0.5f);
    EXPECT_EQ(box.GetTransform().Position().y, y);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box.GetComponent<BoxCollider>());
    // The ray still finds the collider, but no body is reported while that body is disabled.
    EXPECT_EQ(hit.rigidBody, nullptr);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndPush) {
    Ground();
    SceneObject& pusher = DynamicBox("Pusher", {-3, 0.5f, 0});
    pusher.GetComponent<RigidBody>()->SetKinematic(true);
    SceneObject& crate = DynamicBox("Crate", {0, 0.5f, 0});
    Seconds(0.5f);
    // Sixty moves of 0.05 m take the pusher 3 m in one second, from x = -3 to 0. It is moved
    // through its transform, which a kinematic body follows.
    for (int i = 0; i < 60; ++i) {
        pusher.GetTransform().Translate({0.05f, 0, 0});
        tw.Step();
    }
    EXPECT_NEAR(pusher.GetTransform().Position().x, 0, 1e-4f);
    EXPECT_NEAR(pusher.GetTransform().Position().y, 0.5f, 1e-4f) << "gravity does not move it";
    // With the pusher's centre at 0 and both boxes 1 m wide, the crate's centre must be near 1 or
    // beyond; 0.8 allows for a little overlap.
    EXPECT_GT(crate.GetTransform().Position().x, 0.8f) << "pushed out of the way";

    // Switching to dynamic lets it fall; back to kinematic holds it.
    pusher.GetTransform().SetPosition({10, 5, 0});
    // The body was set down at height 5 while kinematic, so dropping below 4.5 can only come from
    // gravity after the switch.
    pusher.GetComponent<RigidBody>()->SetKinematic(false);
    Seconds(0.5f);
    EXPECT_LT(pusher.GetTransform().Position().y, 4.5f);
}

TEST_F(PhysicsTest, ScaleAndCentreShapeTheCollider) {
    Ground();
    SceneObject& tall = DynamicBox("Tall", {0, 3, 0});
    tall.GetTransform().SetLocalScale({1, 2, 1});
    SceneObject& offset = DynamicBox("Offset", {3, 3, 0});
    offset.GetComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
    Seconds(3);
    // Scaled by 2 in height, the unit box reaches 1 m below its centre, so the object comes to
    // rest at y = 1.
    EXPECT_NEAR(tall.GetTransform().Position().y, 1.0f, 0.05f) << "twice as tall";
    // The centre is moved up by half a metre, which is also half the box's height. Its underside
    // is then level with the object's origin, and the origin ends on the ground at 0.
    EXPECT_NEAR(offset.GetTransform().Position().y, 0.0f, 0.05f) << "the box sits half a metre up";
}

TEST_F(PhysicsTest, ConvexPiecesFromMeshPointsFallAndSettle) {
    Ground();
    // A wedge: half of a unit cube cut along its diagonal, not centred on its origin.
    MeshData wedge;
    wedge.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    SceneObject& piece = tw.Create("Piece");
    piece.GetTransform().SetPosition({0, 3, 0});
    piece.AddComponent<ConvexCollider>()->SetFromMesh(wedge);
    piece.AddComponent<RigidBody>();
    Seconds(4);
    // The lowest point of the bounds is checked and not the object's position: the origin is a
    // corner of the wedge, and the wedge may tip over before it settles.
    const Bounds b = piece.GetComponent<ConvexCollider>()->WorldBounds();
    EXPECT_NEAR(b.min.y, 0, 0.05f);
    EXPECT_TRUE(piece.GetComponent<RigidBody>()->IsSleeping());
}

// A hull built ahead (on the slicer's worker) is taken when it matches the collider's points and
// scale; one that does not match is left alone and the world builds its own. Either way the piece
// falls and settles on the ground as a piece without a prepared hull does.
TEST_F(PhysicsTest, PreparedHullsStandInForTheHullTheWorldWouldBuild) {
    Ground();
    const std::vector<glm::vec3> wedge = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    const std::vector<glm::vec3> other = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    // Every collider below gets the wedge's points at scale 1; a case changes only what its hull
    // was built from. The hull is taken when both points and scale agree.
    struct Case {
        const char* name;
        glm::vec3 builtForScale;
        std::vector<glm::vec3> builtFrom;
        bool taken;
    };
    const std::vector<Case> cases = {{"matching", glm::vec3(1), wedge, true},
                                     {"other scale", glm::vec3(2), wedge, false},
                                     {"other points", glm::vec3(1), other, false}};
    // The test keeps its own share of each hull, so it can still ask WasTaken() after the
    // simulation has run.
    std::vector<std::shared_ptr<PreparedHull>> hulls;
    std::vector<SceneObject*> pieces;
    for (size_t i = 0; i < cases.size(); ++i) {
        hulls.push_back(PreparedHull::Build(cases[i].builtFrom, cases[i].builtForScale));
        ASSERT_NE(hulls.back(), nullptr);
        SceneObject& piece = tw.Create(cases[i].name);
        // The pieces stand 3 m apart so that they cannot touch, and each result belongs to its own
        // case.
        piece.GetTransform().SetPosition({3.0f * static_cast<float>(i), 3, 0});
        piece.AddComponent<ConvexCollider>()->SetPoints(wedge, hulls.back());
        piece.AddComponent<RigidBody>();
        pieces.push_back(&piece);
    }
    Seconds(4);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(hulls[i]->WasTaken(), cases[i].taken);
        // Checked for the refused hulls too. If the world had used the one built for scale 2 or
        // from the other points, the piece would not rest with the wedge's own lowest point on the
        // ground.
        EXPECT_NEAR(pieces[i]->GetComponent<ConvexCollider>()->WorldBounds().min.y, 0, 0.05f);
        EXPECT_TRUE(pieces[i]->GetComponent<RigidBody>()->IsSleeping());
    }
    // Without points, or with a coordinate that is not a number, there is no hull to build. The
    // result is null, which callers have to expect.
    EXPECT_EQ(PreparedHull::Build({}, glm::vec3(1)), nullptr);
    EXPECT_EQ(PreparedHull::Build({{0, NAN, 0}}, glm::vec3(1)), nullptr);
}

TEST_F(PhysicsTest, SceneFilesConfigureTheComponents) {
    PhysicsLayers::Current().SetLayerName(8, "Player");
    tw.LoadSceneText(R"({"objects": [
      {"id": 1, "name": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"id": 2, "name": "Crate", "position": [0, 4, 0], "layer": 8,
       "components": [{"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0]},
                      {"type": "RigidBody", "mass": 3, "constraints": ["FreezeRotation", "FreezePositionX"]}]},
      {"id": 3, "name": "Zone", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]},
      {"id": 4, "name": "Pill", "position": [5, 1, 0],
       "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 2, "direction": "Z"}]}
    ]})");
    SceneObject* crate = W().FindObject("Crate");
    ASSERT_NE(crate, nullptr);
    auto* rb = crate->GetComponent<RigidBody>();
    EXPECT_EQ(rb->Mass(), 3);
    // Has() is asked for the whole set at once, so both names in the file must have been read. The
    // Y check below shows that nothing beyond them was set.
    EXPECT_TRUE(
        rb->Constraints().Has(BodyConstraints::FreezeRotation | BodyConstraints::FreezePositionX));
    EXPECT_FALSE(rb->Constraints().Has(BodyConstraints::FreezePositionY));
    Seconds(3);
    // The box is 2 m high and centred 1 m above the origin, so the origin lies at its foot and
    // ends at y = 0.
    EXPECT_NEAR(crate->GetTransform().Position().y, 0, 0.05f);
    EXPECT_TRUE(W().FindObject("Zone")->GetComponent<SphereCollider>()->IsTrigger());
    const Bounds pill = W().FindObject("Pill")->GetComponent<CapsuleCollider>()->WorldBounds();
    // The capsule's height includes its round ends: 2 m along Z as the file asks, and across it
    // twice the radius, 0.6 m.
    EXPECT_NEAR(pill.Size().z, 2, 0.01f);
    EXPECT_NEAR(pill.Size().x, 0.6f, 0.01f);

    const std::string error = tw.LoadSceneTextError(R"({"objects": [
      {"id": 1, "components": [{"type": "RigidBody", "constraints": ["FreezeEverything"]}]}]})");
    // The message has to lead to the faulty entry by its place in the file, first object and first
    // component, and also say what kind of value was wrong.
    EXPECT_NE(error.find("/objects/0/components/0"), std::string::npos) << error;
    EXPECT_NE(error.find("constraint names"), std::string::npos) << error;
}

// A copy's constraints are what the original's scene file gives: the named axes, nothing else.
TEST_F(PhysicsTest, CopiesKeepTheNamedConstraints) {
    // A raw bit outside the named constraints. It can be set through code but has no name a scene
    // file could hold.
    const uint32_t unnamedBit = 1u;
    for (const uint32_t bits :
         {uint32_t{BodyConstraints::None}, uint32_t{BodyConstraints::FreezePositionY},
          uint32_t{BodyConstraints::FreezeRotation | BodyConstraints::FreezePositionX},
          uint32_t{BodyConstraints::FreezeAll}, BodyConstraints::FreezeRotationZ | unnamedBit}) {
        // Originals and copies pile up at one spot. That does no harm here because no step is run.
        SceneObject& original = DynamicBox("Original", {0, 5, 0});
        original.GetComponent<RigidBody>()->SetConstraints(bits);
        SceneObject* copy = Instantiate(original);
        ASSERT_NE(copy, nullptr);
        // Masking with FreezeAll drops the unnamed bit from what is expected, so the last case
        // must come back as FreezeRotationZ alone.
        EXPECT_EQ(copy->GetComponent<RigidBody>()->Constraints().bits,
                  bits & BodyConstraints::FreezeAll)
            << bits;
    }
}

TEST(PhysicsLayersTest, LayersFileNamesLayersAndTheMatrix) {
    // This is the one table shared by the process, so the test resets it both before and after its
    // own changes.
    PhysicsLayers& layers = PhysicsLayers::Current();
    layers.Reset();
    // The result holds an error when there is one, so false means that the file was read.
    EXPECT_FALSE(
        layers.LoadText(R"({"layers": ["Default", "", "", "", "", "", "", "", "Player", "Sword"],
                                     "ignore": [["Player", "Sword"]], "queriesHitTriggers": false})",
                        "layers.json"));
    // A layer's number is its place in the list. The empty names fill 1 to 7, which makes Player 8
    // and Sword 9.
    EXPECT_EQ(layers.NameToLayer("Sword"), 9);
    // The file names the pair once, in one order, and it has to count in both. A layer paired with
    // itself is not affected.
    EXPECT_FALSE(layers.LayersCollide(8, 9));
    EXPECT_FALSE(layers.LayersCollide(9, 8));
    EXPECT_TRUE(layers.LayersCollide(8, 8));
    EXPECT_FALSE(layers.QueriesHitTriggers());
    // A mask has one bit for each layer: 256 for layer 8 and 512 for layer 9, together 768.
    EXPECT_EQ(LayerMask::FromNames({"Player", "Sword"}).value, (1u << 8) | (1u << 9));

    struct Bad {
        const char* text;
        const char* path;
    };
    // Each text has one fault, and the path must point at the innermost wrong entry. For the
    // unknown name in a pair that is /ignore/0/1, and for a name given twice it is the second one.
    const Bad bad[] = {
        {R"({"layers": [1]})", "/layers/0"},
        {R"({"ignore": [["Default", "Nobody"]]})", "/ignore/0/1"},
        {R"({"gravity": [0, 1]})", "/gravity"},
        {R"({"colours": []})", "/colours"},
        {R"({"layers": ["A", "A"]})", "/layers/1"},
    };
    for (const Bad& b : bad) {
        auto error = layers.LoadText(b.text, "layers.json");
        ASSERT_TRUE(error) << b.text;
        EXPECT_EQ(error->path, b.path) << b.text;
        EXPECT_EQ(error->file, "layers.json");
    }
    EXPECT_EQ(layers.NameToLayer("Sword"), 9) << "a bad file changes nothing";
    layers.Reset();
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatCollides) {
    PhysicsLayers::Current().SetLayerName(8, "Ghost");
    // The ground is left on layer 0, so this one pair decides whether a box on layer 8 is held up.
    PhysicsLayers::Current().SetLayersCollide(8, 0, false);
    Ground();
    SceneObject& ghost = DynamicBox("Ghost", {0, 3, 0});
    ghost.SetLayer(8);
    SceneObject& solid = DynamicBox("Solid", {3, 3, 0});
    Seconds(2);
    // Two seconds of free fall cover almost 20 m, so -2 is far below anything that a slow sinking
    // or a brief contact would explain.
    EXPECT_LT(ghost.GetTransform().Position().y, -2) << "falls through the ground";
    EXPECT_NEAR(solid.GetTransform().Position().y, 0.5f, 0.05f);

    // Changing an object's layer takes effect at once.
    solid.SetLayer(8);
    Seconds(1);
    // The solid box was lying on the ground at 0.5. The change of layer alone has to set it
    // falling, without a push to wake it.
    EXPECT_LT(solid.GetTransform().Position().y, -0.5f);
}

TEST(PhysicsDeterminismTest, TheSameWorldGivesTheSamePosesEveryRun) {
    auto run = [] {
        // Each run starts from default layers and a new world, so nothing can carry over from the
        // first run to the second.
        PhysicsLayers::Current().Reset();
        testing_support::TestWorld tw;
        tw.World().AddSystem<PhysicsSystem>(tw.World());
        SceneObject& ground = tw.Create("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        std::vector<Ref<SceneObject>> bodies;
        for (int i = 0; i < 12; ++i) {
            SceneObject& o = tw.Create("Box");
            // Small offsets that repeat every 3 and every 2 boxes, and a further 13 degrees of
            // turn for each box, make an uneven pile. Its many contacts would bring out any
            // dependence on the order in which they are solved.
            o.GetTransform().SetPosition({0.1f * (i % 3), 0.5f + 1.1f * i, 0.05f * (i % 2)});
            o.GetTransform().SetEulerAngles({0, 13.0f * i, 0});
            o.AddComponent<BoxCollider>();
            o.AddComponent<RigidBody>();
            bodies.emplace_back(&o);
        }
        tw.Step(240);
        std::vector<glm::vec3> poses;
        for (auto& b : bodies) poses.push_back(b->GetTransform().Position());
        return poses;
    };
    // The poses are compared exactly. A tolerance would hide small differences, which grow over
    // longer runs.
    EXPECT_EQ(run(), run());
}
