/*
 * Checks the transform hierarchy: angles and axes, poses composed through parents, sibling order,
 * and the handling of calls that break the rules. Each pose test sets values on transforms in a
 * fresh TestWorld and compares what is read back with vectors worked out by hand. Vectors are
 * compared within a tolerance, and rotations by the absolute dot product of their quaternions,
 * since q and -q are the same rotation. The contract tests at the end read the world's log for
 * refused calls and use death tests for calls that abort.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

using engine::Transform;
using testing_support::TestWorld;

namespace {

// Compares each component by absolute difference, so the tolerance is in the units of the vectors.
// Degrees need a wider one than unit directions.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(TransformTest, EulerAnglesFollowTheGameAxes) {
    // The last row shows the order: pitch is applied before yaw. Pitching forward by 45 gives (0,
    // -0.7071, 0.7071), and the yaw of 90 then turns z into x, which gives (0.7071, -0.7071, 0).
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        glm::vec3 up;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},   // yaw right
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // pitch down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // roll left
        {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
        {{45, 90, 0}, {0.7071f, -0.7071f, 0}, {0.7071f, 0.7071f, 0}},
    };
    TestWorld tw;
    Transform& t = tw.Create("T").GetTransform();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        t.SetEulerAngles(c.euler);
        ExpectNear(t.Forward(), c.forward);
        ExpectNear(t.Up(), c.up);
        // Reading back gives angles that make the same rotation.
        const glm::quat back = Transform::EulerToQuat(t.EulerAngles());
        // Compares rotations rather than angles, because different angles can describe the same
        // rotation, notably at a pitch of 90.
        EXPECT_NEAR(std::abs(glm::dot(back, t.Rotation())), 1.0f, 1e-5f);
    }
}

TEST(TransformTest, EulerReadBackIsInZeroTo360) {
    TestWorld tw;
    Transform& t = tw.Create("T").GetTransform();
    t.SetLocalEulerAngles({-30, 370, 10});
    // -30 + 360 is 330 and 370 - 360 is 10.
    ExpectNear(t.LocalEulerAngles(), {330, 10, 10}, 1e-3f);
}

TEST(TransformTest, WorldPoseComposesThroughParents) {
    TestWorld tw;
    Transform& parent = tw.Create("P").GetTransform();
    Transform& child = tw.Create("C", &parent).GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    // Scale first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), the yaw of 90
    // turns it to (2, 0, 0), and the parent's position makes it (12, 0, 0).
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // A vector takes the parent's scale as well as its rotation, so its length is 2 where the
    // direction above stayed at 1.
    ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});

    child.SetPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0). The yaw leaves y alone, and the parent's
    // scale of 2 halves it to 2.5.
    ExpectNear(child.LocalPosition(), {0, 2.5f, 0});
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    TestWorld tw;
    Transform& a = tw.Create("A").GetTransform();
    Transform& b = tw.Create("B").GetTransform();
    Transform& c = tw.Create("C").GetTransform();
    a.SetPosition({1, 2, 3});
    a.SetEulerAngles({0, 45, 0});
    a.SetLocalScale({2, 2, 2});
    c.SetPosition({5, 0, 0});
    c.SetEulerAngles({10, 20, 30});
    const glm::vec3 pos = c.Position();
    const glm::quat rot = c.Rotation();

    c.SetParent(&a);
    ExpectNear(c.Position(), pos);
    EXPECT_NEAR(std::abs(glm::dot(c.Rotation(), rot)), 1.0f, 1e-5f);
    // The parent's scale is 2, so keeping a world scale of 1 means the local scale became 0.5.
    ExpectNear(c.LossyScale(), {1, 1, 1});
    EXPECT_EQ(&c.Root(), &a);
    EXPECT_EQ(&a.GetChild(0), &c);

    c.SetParent(&b, false);  // keep the local values
    // The local values stay as they were and are now read in b's space, so the world pose may
    // change.
    ExpectNear(c.Position(), b.TransformPoint(c.LocalPosition()));
    c.SetParent(nullptr);
    EXPECT_EQ(&c.Root(), &c);
    EXPECT_EQ(a.ChildCount(), 0);
}

TEST(TransformTest, ChildrenKeepTheirOrderAndPathsFindThem) {
    TestWorld tw;
    Transform& root = tw.Create("Root").GetTransform();
    Transform& x = tw.Create("X", &root).GetTransform();
    Transform& y = tw.Create("Y", &root).GetTransform();
    Transform& z = tw.Create("Z", &y).GetTransform();
    EXPECT_EQ(&root.GetChild(0), &x);
    EXPECT_EQ(&root.GetChild(1), &y);
    EXPECT_EQ(root.Find("Y/Z"), &z);
    EXPECT_EQ(root.Find("Z"), nullptr) << "Find looks at direct children only";
    y.SetAsFirstSibling();
    EXPECT_EQ(&root.GetChild(0), &y);
    // Moving y to the front pushes x from index 0 to 1.
    EXPECT_EQ(x.GetSiblingIndex(), 1);
    EXPECT_TRUE(z.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(z));
}

TEST(TransformTest, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
    TestWorld tw;
    Transform& t = tw.Create("T").GetTransform();
    t.SetPosition({0, 0, 0});
    t.LookAt(glm::vec3(3, 0, 3));
    ExpectNear(t.Forward(), glm::normalize(glm::vec3(1, 0, 1)));
    ExpectNear(t.Up(), {0, 1, 0});
    t.LookAt(glm::vec3(0, 5, 0));  // straight up: still a valid rotation
    ExpectNear(t.Forward(), {0, 1, 0});
    const glm::quat before = t.Rotation();
    t.LookAt(t.Position());  // no direction: unchanged
    EXPECT_NEAR(std::abs(glm::dot(before, t.Rotation())), 1.0f, 1e-6f);
}

TEST(TransformTest, WorldVersionMovesWhenAnAncestorMoves) {
    TestWorld tw;
    Transform& parent = tw.Create("P").GetTransform();
    Transform& child = tw.Create("C", &parent).GetTransform();
    const uint64_t before = child.WorldVersion();
    parent.SetPosition({1, 0, 0});
    // The child itself was not touched; its version must still grow so that a stored older value
    // shows its world pose is out of date. The size of the increase is not part of the check.
    EXPECT_GT(child.WorldVersion(), before);
}

}  // namespace

namespace {

// Contract checks hold in release builds too: a call that can be refused is refused and logged;
// one that cannot return anything sensible aborts.
TEST(ContractTest, BrokenContractsAreRefusedOrAbortInEveryBuild) {
    TestWorld tw;
    engine::SceneObject& parent = tw.Create("Parent");
    engine::SceneObject& child = tw.Create("Child", &parent.GetTransform());
    // Detaching and attaching again is valid and must log nothing, or the count of refusals below
    // would be off.
    child.GetTransform().SetParent(nullptr);
    child.GetTransform().SetParent(&parent.GetTransform());
    // The child already hangs below the parent, so this would close a loop, and a walk up to the
    // root would never end.
    parent.GetTransform().SetParent(&child.GetTransform());  // a cycle
    EXPECT_EQ(parent.GetTransform().Parent(), nullptr);
    parent.GetTransform().SetParent(&parent.GetTransform());  // itself
    EXPECT_EQ(parent.GetTransform().Parent(), nullptr);
    child.SetLayer(32);
    child.SetLayer(-1);
    EXPECT_EQ(child.Layer(), 0);
    std::vector<std::string> refused;
    for (const engine::Value& e : tw.Events("log"))
        if (e.Find("text")->AsString().find("the call is refused") != std::string::npos)
            refused.push_back(e.Find("text")->AsString());
    // Two refused SetParent calls and two refused SetLayer calls, in call order, which makes index
    // 2 the first of the SetLayer messages.
    ASSERT_EQ(refused.size(), 4u);
    EXPECT_NE(refused[0].find("Transform::SetParent"), std::string::npos) << refused[0];
    EXPECT_NE(refused[2].find("SetLayer: layers are 0 to 31"), std::string::npos) << refused[2];

    // The parent has one child, so 0 is the only valid index, and 1 and -1 lie just outside on
    // either side. A death test runs the call in a child process, so the abort does not end the
    // test program.
    EXPECT_DEATH(parent.GetTransform().GetChild(1), "Transform::GetChild: index out of range");
    EXPECT_DEATH(parent.GetTransform().GetChild(-1), "Transform::GetChild: index out of range");
}

TEST(ContractTest, TimeWithoutAWorldAborts) {
    // No TestWorld is created in this test, which is what leaves Time without a world.
    EXPECT_DEATH(engine::Time::DeltaTime(), "Time used without a world");
}

}  // namespace
