/*
 * Checks small helpers against exact values: easing curves, vector rounding and directions, layer
 * masks, operations on child objects, an element's visibility and a component that holds its
 * target's height. Tests that touch scene objects build a TestWorld and step it where an effect
 * appears only as a frame runs or ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TestWorld.h"
#include "util/EasingsHelper.h"
#include "util/GameElement.h"
#include "util/TransformExtensions.h"
#include "util/Vector3Extensions.h"

using testing_support::TestWorld;

namespace {

TEST(EasingsHelperTest, CurvesGiveTheirExactSinglePrecisionValues) {
    // The elastic curve does not land on 1: at x = 1 it is still 2^-11 above it, and at 0.5 it is
    // 2^-6 above. The value 9, cast to the enum, gives x back unchanged, as easeNone does.
    struct Case {
        EaseType ease;
        float x;
        float expected;
    } cases[] = {
        {EaseType::easeOutElastic, 0.0f, 0.0f},
        {EaseType::easeOutElastic, 1.0f, 1.00048828125f},
        {EaseType::easeOutElastic, 0.5f, 1.015625f},
        {EaseType::easeOutBounce, 1.0f, 1.0f},
        {EaseType::easeOutBounce, 0.5f, 0.765625f},
        {EaseType::easeOutBounce, 0.25f, 0.47265625f},
        {EaseType::easeInOutSine, 0.5f, 0.5f},
        {EaseType::easeInOutSine, 0.0f, 0.0f},
        {EaseType::easeInOutSine, 2.0f, 0.0f},  // continues its formula outside 0..1
        {EaseType::easeNone, 0.3f, 0.3f},
        {static_cast<EaseType>(9), 0.7f, 0.7f},
    };
    for (const auto& c : cases) {
        // All cases share one assertion line, so the trace names the curve and input that failed.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.ease) << " at " << c.x);
        EXPECT_NEAR(EasingsHelper::EaseValue(c.x, c.ease), c.expected, 1e-6f);
    }
    EXPECT_FLOAT_EQ(EasingsHelper::easeOutElastic(1.0f), 1.00048828125f);
}

TEST(Vector3ExtensionsTest, RoundingAndDivisionFollowTheirRules) {
    // Ceiling rounds away from zero, so -0.2 becomes -1 and not 0.
    EXPECT_EQ(Vector3Extensions::Ceiling({-0.2f, 0.2f, 0.0f}), glm::vec3(-1, 1, 0));
    // Quotients are rounded to five decimals: 1/3 gives 0.33333 and 2/3 gives 0.66667, too far
    // from the full quotients for a float comparison to confuse them.
    EXPECT_FLOAT_EQ(Vector3Extensions::Divide({1, 2, 9}, {3, 3, 3}).x, 0.33333f);
    EXPECT_FLOAT_EQ(Vector3Extensions::Divide({1, 2, 9}, {3, 3, 3}).y, 0.66667f);
    // Halves go to the even neighbour; y is left alone by the plain form.
    const glm::vec3 r = Vector3Extensions::Round({2.5f, 2.5f, 3.5f}, 0);
    EXPECT_EQ(r, glm::vec3(2.0f, 2.5f, 4.0f));
    // With a direction, the axis it points along keeps its value and the others are rounded: x
    // stays 1.26 while y and z become 1.3 at one decimal.
    const glm::vec3 byDir = Vector3Extensions::Round({1.26f, 1.26f, 1.26f}, {1, 0, 0}, 1);
    EXPECT_FLOAT_EQ(byDir.x, 1.26f);
    EXPECT_FLOAT_EQ(byDir.y, 1.3f);
    EXPECT_FLOAT_EQ(byDir.z, 1.3f);
    // A direction between equal points has no length and comes out as NaN. NaN never equals
    // itself, so each component is tested with isnan.
    const glm::vec3 nan = Vector3Extensions::Direction({1, 1, 1}, {1, 1, 1});
    EXPECT_TRUE(std::isnan(nan.x) && std::isnan(nan.y) && std::isnan(nan.z));
    EXPECT_EQ(Vector2Extensions::VectorY({0.5f, -1}), glm::vec3(0.5f, 0, -1));
}

TEST(Vector3ExtensionsTest, RandomDirectionsAreUnitAndFlatWhenAsked) {
    TestWorld tw;
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 d = Vector3Extensions::RandomDir({});
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(Vector3Extensions::RandomDir3D({})), 1.0f, 1e-5f);
    }
    // Unlike Direction, Normalized gives the zero vector for a vector this short.
    EXPECT_EQ(Vector3Extensions::Normalized({1e-7f, 0, 0}), glm::vec3(0.0f));
}

TEST(LayerMaskExtensionsTest, Layer31NeverCountsAnd32IsLayer0) {
    // The mask 0b1010 has bits 1 and 3 set, so layer 1 is included and layer 2 is not.
    EXPECT_TRUE(LayerMaskExtensions::Includes(0b1010, 1));
    EXPECT_FALSE(LayerMaskExtensions::Includes(0b1010, 2));
    EXPECT_FALSE(LayerMaskExtensions::Includes(0xFFFFFFFFu, 31));
    EXPECT_TRUE(LayerMaskExtensions::Includes(1u, 32));
}

TEST(TransformExtensionsTest, ChildrenOperationsWorkOnDirectChildren) {
    TestWorld tw;
    engine::SceneObject& parent = tw.Create("Parent");
    engine::SceneObject& a = tw.Create("A", &parent.GetTransform());
    engine::SceneObject& b = tw.Create("B", &parent.GetTransform());
    engine::SceneObject& grandChild = tw.Create("G", &a.GetTransform());

    GameObjectExtensions::ChildrenSetActive(parent, false);
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_FALSE(b.ActiveSelf());
    EXPECT_TRUE(grandChild.ActiveSelf()) << "direct children only";
    TransformExtensions::ChildrenSetActive(parent.GetTransform(), true);
    EXPECT_TRUE(a.ActiveSelf());

    engine::Transform* child = nullptr;
    EXPECT_TRUE(TransformExtensions::GetChild(parent.GetTransform(), 1, child));
    EXPECT_EQ(child, &b.GetTransform());
    // Two children make 0 and 1 the valid indexes. child still points at B from the call above, so
    // the null check shows that a failed lookup clears the output.
    for (int bad : {-1, 2}) {
        EXPECT_FALSE(TransformExtensions::GetChild(parent.GetTransform(), bad, child));
        EXPECT_EQ(child, nullptr);
    }

    // The Ref can be tested after the object is destroyed; the plain references a and b must not
    // be used after the step below.
    engine::Ref<engine::SceneObject> refA(&a);
    TransformExtensions::Clear(parent.GetTransform());
    EXPECT_EQ(TransformExtensions::GetChildren(parent.GetTransform()).size(), 2u)
        << "gone only when the frame ends";
    tw.Step();
    EXPECT_FALSE(refA);
    EXPECT_TRUE(TransformExtensions::GetChildren(parent.GetTransform()).empty());
}

TEST(GameElementTest, VisibleIsTheObjectsOwnActiveFlag) {
    TestWorld tw;
    engine::SceneObject& parent = tw.Create("Parent");
    engine::SceneObject& o = tw.Create("Element", &parent.GetTransform());
    auto* element = o.AddComponent<GameElement>();
    // Turning off the parent leaves the element's own flag set, which is what Visible reads.
    parent.SetActive(false);
    EXPECT_TRUE(element->Visible()) << "its parents do not count";
    element->SetVisible(false);
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_EQ(element->ToString(), "Element");
}

}  // namespace

#include "util/Test.h"

namespace {

TEST(TestComponentTest, PinsTheTargetsHeightToWhereItStarted) {
    TestWorld tw;
    engine::Transform& target = tw.Create("Target").GetTransform();
    target.SetPosition({0, 2, 0});
    // Inside a TEST body plain Test means the inherited testing::Test, so the leading :: is needed
    // to reach the component.
    tw.Create("Pin").AddComponent<::Test>()->target = &target;
    // The component takes its height, 2, in this first frame. The later move to (3, 9, 4) then
    // keeps its x and z, and only y is pulled back.
    tw.Step();
    target.SetPosition({3, 9, 4});
    tw.Step();
    EXPECT_EQ(target.Position(), glm::vec3(3, 2, 4));
}

}  // namespace
