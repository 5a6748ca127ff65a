/*
 * Checks how animation curves are sampled, how a clip player drives a small scene, and how
 * malformed clips are reported. The first test evaluates curves directly. The second loads a scene
 * from text into a test world that has an animation system, then advances it in fixed frames, so
 * every expected pose follows from the frame time and the number of steps taken so far. The last
 * one loads scenes that must fail and matches parts of the error text.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "tests/support/TestWorld.h"

using engine::ClipCurve;
using engine::CurveInterpolation;
using testing_support::TestWorld;

namespace {

ClipCurve Curve(CurveInterpolation interpolation) {
    ClipCurve c;
    c.interpolation = interpolation;
    // The first segment moves only x and the second only y, so a curve that mixes up its segments
    // or axes gives a wrong number.
    c.keys = {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 20, 0}}};
    return c;
}

TEST(ClipTest, CurvesInterpolateBetweenKeysAndHoldTheirEnds) {
    struct Row {
        CurveInterpolation interpolation;
        float time;
        glm::vec3 expected;
    };
    // Times outside the keys give the nearest end: -1 gives (0, 0, 0) and 3 gives (10, 20, 0).
    // Smooth at 0.25 gives x = 10 * (3 * 0.25^2 - 2 * 0.25^3) = 1.5625, where Linear gives 2.5.
    const Row rows[] = {
        {CurveInterpolation::Linear, -1, {0, 0, 0}},
        {CurveInterpolation::Linear, 0.25f, {2.5f, 0, 0}},
        {CurveInterpolation::Linear, 1.5f, {10, 10, 0}},
        {CurveInterpolation::Linear, 3, {10, 20, 0}},
        {CurveInterpolation::Step, 0.99f, {0, 0, 0}},
        {CurveInterpolation::Step, 1.5f, {10, 0, 0}},
        // Eases out of the first key and into the second, where x stops; y stays put (no dip) until
        // it rises after the second key.
        {CurveInterpolation::Smooth, 0.25f, {1.5625f, 0, 0}},
        {CurveInterpolation::Smooth, 1, {10, 0, 0}},
        {CurveInterpolation::Smooth, 1.5f, {10, 10, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(row.interpolation) << " at " << row.time);
        const glm::vec3 v = Curve(row.interpolation).Evaluate(row.time);
        EXPECT_NEAR(v.x, row.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, row.expected.y, 1e-4f);
    }
}

// Curve paths are relative to the object with the player: "Blade" is its child, and the empty path
// is the object itself.
const char* kSpinner = R"({"objects": [
  {"id": 1, "name": "Spinner", "components": [{"type": "ClipPlayer", "clip": "Spin", "clips": [
     {"name": "Spin", "loop": true, "curves": [
       {"path": "Blade", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]},
       {"path": "Blade", "property": "position", "keys": [[0, 0, 1, 0], [0.5, 0, 2, 0], [1, 0, 1, 0]]}]},
     {"name": "Drop", "curves": [{"path": "", "property": "scale", "keys": [[0, 1, 1, 1], [0.5, 2, 2, 2]]}]}]}],
   "children": [{"id": 2, "name": "Blade", "position": [0, 1, 0]}]}
]})";

TEST(ClipTest, ClipPlayerPlaysTheDefaultClipAndLoopsIt) {
    TestWorld tw;
    tw.World().AddSystem<engine::AnimationSystem>(tw.World());
    // The order matters: the steps below count in eighths of a second, a value that binary
    // floating point holds exactly.
    tw.SetFrameTime(0.125);
    ASSERT_TRUE(tw.LoadSceneText(kSpinner));
    auto* player = tw.World().FindFirst<engine::ClipPlayer>();
    engine::Transform& blade = tw.World().FindObject("Spinner/Blade")->GetTransform();
    EXPECT_TRUE(player->IsPlaying());
    // 2 * 0.125 s = 0.25 s: 0.25 * 360 = 90 degrees, and y is halfway from 1 to 2.
    tw.Step(2);  // a quarter turn
    EXPECT_NEAR(engine::Transform::QuatToEuler(blade.LocalRotation()).y, 90, 1e-3f);
    EXPECT_NEAR(blade.LocalPosition().y, 1.5f, 1e-5f);
    // Eleven steps in all; the loop leaves 0.375 s, and 0.375 * 360 = 135 degrees.
    tw.Step(9);  // 1.375 s: round once and on
    EXPECT_NEAR(engine::Transform::QuatToEuler(blade.LocalRotation()).y, 135, 1e-3f);

    // Another clip: the blade goes back to its rest pose, the object scales and stops at the end.
    ASSERT_TRUE(player->PlayClip("Drop"));
    // 0.25 s into a clip whose last key is at 0.5 s, so the scale is halfway from 1 to 2.
    tw.Step(2);
    // A quaternion and its negative are the same rotation, so no rotation means w is 1 or -1.
    EXPECT_NEAR(glm::abs(blade.LocalRotation().w), 1, 1e-5f);
    EXPECT_EQ(blade.LocalPosition(), glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(player->GetTransform().LocalScale().x, 1.5f);
    // 0.75 s in total is past the last key; this clip does not loop, so it holds scale 2.
    tw.Step(4);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetTransform().LocalScale(), glm::vec3(2));
}

TEST(ClipTest, BadClipsAreContentErrorsNamingThePlace) {
    TestWorld tw;
    struct Row {
        const char* clip;
        const char* message;
    };
    // Each message gives a path inside the clip; the path of the clip list in the scene is checked
    // separately below.
    const Row rows[] = {
        {R"({"name": "A", "curves": [{"path": "", "property": "rotation", "keys": [[0, 1, 2]]}]})",
         "at /curves/0/keys/0: a key [time, x, y, z]"},
        {R"({"name": "A", "curves": [{"path": "", "property": "color", "keys": [[0, 1, 2, 3]]}]})",
         "at /curves/0/property: one of \"position\", \"rotation\", \"scale\""},
        {R"({"name": "A", "curves": [{"path": "", "property": "scale", "keys": [[1, 1, 1, 1], [0, 1, 1, 1]]}]})",
         "at /curves/0/keys/1: keys in increasing time order"},
        {R"({"name": "A", "curves": [], "speed": 2})", "at /speed: no key \"speed\""},
    };
    for (const auto& row : rows) {
        const std::string scene =
            std::string(
                R"({"objects": [{"id": 1, "components": [{"type": "ClipPlayer", "clips": [)") +
            row.clip + "]}]}]}";
        const std::string error = tw.LoadSceneTextError(scene);
        EXPECT_NE(error.find("/objects/0/components/0/clips"), std::string::npos) << error;
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
}

}  // namespace
