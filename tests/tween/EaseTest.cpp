/*
 * Checks the ease curves against one table of expected values, first by calling the ease function
 * directly and then through a one-second tween stepped in quarters. A separate test covers Flash,
 * whose extra argument is the number of ramps.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "tests/support/TestWorld.h"

using engine::Ease;
using engine::EaseValue;

namespace {

// For example, OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. OutElastic and OutBack go above 1
// before they settle.
struct EaseRow {
    Ease ease;
    std::array<float, 3> quarters;  // values at t = 0.25, 0.5, 0.75
};

// Worked out by hand from each curve's formula.
const EaseRow kEases[] = {
    {Ease::Linear, {0.25f, 0.5f, 0.75f}},
    {Ease::InQuad, {0.0625f, 0.25f, 0.5625f}},
    {Ease::OutQuad, {0.4375f, 0.75f, 0.9375f}},
    {Ease::InOutQuad, {0.125f, 0.5f, 0.875f}},
    {Ease::InCubic, {0.015625f, 0.125f, 0.421875f}},
    {Ease::OutCubic, {0.578125f, 0.875f, 0.984375f}},
    {Ease::InOutCubic, {0.0625f, 0.5f, 0.9375f}},
    {Ease::InSine, {0.0761205f, 0.2928932f, 0.6173166f}},
    {Ease::OutSine, {0.3826834f, 0.7071068f, 0.9238795f}},
    {Ease::InOutSine, {0.1464466f, 0.5f, 0.8535534f}},
    {Ease::SmoothStep, {0.15625f, 0.5f, 0.84375f}},
    {Ease::OutBounce, {0.47265625f, 0.765625f, 0.97265625f}},
    {Ease::OutElastic, {0.9116117f, 1.015625f, 1.0055243f}},
    {Ease::OutBack, {0.8174097f, 1.0876975f, 1.0641366f}},
    {Ease::Flash, {0.75f, 0.5f, 0.25f}},  // three ramps: up, down, up
};

TEST(EaseTest, CurvesAtTheirKeyPoints) {
    for (const auto& row : kEases) {
        SCOPED_TRACE(engine::EnumNames<Ease>::names[static_cast<int>(row.ease)]);
        EXPECT_EQ(EaseValue(row.ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(row.ease, 1.0f), 1.0f);
        for (int q = 0; q < 3; ++q)
            EXPECT_NEAR(EaseValue(row.ease, 0.25f * (q + 1)), row.quarters[q], 1e-5f);
        // Outside 0..1 the curve holds its ends.
        EXPECT_EQ(EaseValue(row.ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(row.ease, 1.5f), 1.0f);
    }
}

TEST(EaseTest, FlashCountsRampsAndEvenCountsEndAtTheStart) {
    // Three ramps take a third of the time each, so the first peaks at 1/3. Two ramps peak at 0.5
    // and are back at 0 at the end.
    EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 1.0f / 3, 3), 1.0f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 0.5f, 1), 0.5f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 0.5f, 2), 1.0f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 1.0f, 2), 0.0f);
}

// The tween applies the same curves: a value tween sampled at quarter seconds.
TEST(EaseTest, TweenFollowsItsEaseAtGivenTimes) {
    testing_support::TestWorld tw;
    tw.World().AddSystem<engine::TweenSystem>(tw.World());
    tw.SetFrameTime(0.25);
    for (const auto& row : kEases) {
        SCOPED_TRACE(engine::EnumNames<Ease>::names[static_cast<int>(row.ease)]);
        float value = -1;
        engine::Tweens::FloatValue(0, 8, 1, [&](float v) { value = v; }).SetEase(row.ease);
        // The tween runs from 0 to 8, so OutQuad reads 8 * 0.4375 = 3.5 after the first frame.
        for (int q = 0; q < 3; ++q) {
            tw.Step();
            EXPECT_NEAR(value, 8 * row.quarters[q], 1e-4f);
        }
        // The fourth frame ends the tween, so its setter is finished before the local value it
        // refers to goes out of scope.
        tw.Step();
        EXPECT_EQ(value, 8.0f);
    }
}

}  // namespace
