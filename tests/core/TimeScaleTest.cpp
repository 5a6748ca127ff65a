// The time scale's one owner: a base that the ads set, timed effects that multiply it, and how
// they compose across frames.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/TimeScaleControl.h"
#include "tests/support/TestWorld.h"

using engine::Time;
using engine::TimeScaleControl;
using testing_support::TestWorld;

namespace {

// The scale each of `frames` frames of 1/60 s runs with.
std::vector<float> FrameScales(TimeScaleControl& control, int frames) {
    // Entry i is the scale BeginFrame returned for frame i + 1. The argument is real time, before
    // any scaling.
    std::vector<float> scales;
    for (int i = 0; i < frames; ++i) scales.push_back(control.BeginFrame(1.0 / 60.0));
    return scales;
}

}  // namespace

TEST(TimeScaleTest, EffectsCoverTheirFramesAndCompose) {
    struct Case {
        const char* what;
        float scale;
        float seconds;
        std::vector<float> expected;  // the scale of each frame after the start
    };
    // Durations are in real seconds: 0.05 s at 1/60 s a frame is three frames, and 0.1 s is six.
    // Slow motion does not stretch its own length; measured in scaled time, 0.1 s at 0.3 would
    // last twenty frames.
    const std::vector<Case> cases = {
        {"a 50 ms hit-stop freezes three frames", 0.0f, 0.05f, {0, 0, 0, 1, 1}},
        {"a slow motion of 0.1 s slows six frames", 0.3f, 0.1f, {.3f, .3f, .3f, .3f, .3f, .3f, 1}},
        {"no duration changes nothing", 0.0f, 0.0f, {1, 1}},
        {"a scale above 1 is clamped to 1", 2.0f, 0.05f, {1, 1}},
    };
    for (const Case& c : cases) {
        TimeScaleControl control;
        control.StartEffect("effect", c.scale, c.seconds);
        std::vector<float> scales = FrameScales(control, int(c.expected.size()));
        for (size_t i = 0; i < scales.size(); ++i)
            EXPECT_FLOAT_EQ(scales[i], c.expected[i]) << c.what << ", frame " << i + 1;
    }
}

TEST(TimeScaleTest, AnAdDuringSlowMotionFreezesAndClosingGivesTheSlowMotionBack) {
    TimeScaleControl control;
    control.StartEffect("slow_motion", 0.3f, 0.5f);
    FrameScales(control, 10);
    control.SetBase(0);  // the interstitial goes up
    control.StartEffect("hit_stop", 0.0f, 0.05f);
    // This call charges the frame before it, the tenth, to the slow motion and then begins a
    // frozen one. That leaves 0.5 - 10/60, about 0.333 s.
    EXPECT_EQ(control.BeginFrame(1 / 60.0), 0.0f);
    const float left = control.Remaining("slow_motion");
    EXPECT_NEAR(left, 0.5f - 10 / 60.0f, 1e-5f) << "the ten frames that ran with it";
    // Two seconds of real time pass, and neither effect runs down while the base is 0.
    for (float s : FrameScales(control, 120)) EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(control.Remaining("slow_motion"), left) << "frozen time does not count";
    EXPECT_TRUE(control.IsRunning("hit_stop"));

    control.SetBase(1);  // closed
    const std::vector<float> after = FrameScales(control, 4);
    // Scales multiply, so the hit-stop's 0 hides the slow motion's 0.3 for its three frames.
    EXPECT_EQ(after, (std::vector<float>{0, 0, 0, 0.3f})) << "the hit-stop, then the slow motion";
    // The slow motion ran down behind the hit-stop as well. Four frames have begun, and the three
    // that are over have been charged.
    EXPECT_NEAR(control.Remaining("slow_motion"), left - 3 / 60.0f, 1e-5f);
}

TEST(TimeScaleTest, StartingARunningEffectKeepsOneEffect) {
    TimeScaleControl control;
    control.StartEffect("hit_stop", 0.0f, 0.05f);
    FrameScales(control, 2);
    control.StartEffect("hit_stop", 0.5f, 0.02f);  // a shorter, weaker one: the first stands
    // Two frames have begun but only the first is over, so one frame is charged.
    EXPECT_NEAR(control.Remaining("hit_stop"), 0.05f - 1 / 60.0f, 1e-6f);
    EXPECT_EQ(control.Current(), 0.0f);
    control.StartEffect("hit_stop", 0.0f, 0.05f);  // a second kill: the full 50 ms again
    // Three full frames of 0 show that the frame under way at the restart is not charged to the
    // renewed effect.
    EXPECT_EQ(FrameScales(control, 5), (std::vector<float>{0, 0, 0, 1, 1}));
    control.StartEffect("hit_stop", 0.0f, 1.0f);
    control.StopEffect("hit_stop");
    // Stopping takes effect without waiting for the next BeginFrame.
    EXPECT_EQ(control.Current(), 1.0f);
}

TEST(TimeScaleTest, TheWorldRunsFramesAtTheComposedScaleAndTracesEachChange) {
    TestWorld tw;
    tw.World().GetTrace().KeepInMemory();
    Time::StartTimeEffect("hit_stop", 0.0f, 0.05f);
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "visible at once";
    const double before = Time::TimeSinceStart();
    tw.Step(3);
    EXPECT_EQ(Time::TimeSinceStart(), before) << "three frozen frames";
    tw.Step(1);
    EXPECT_NEAR(Time::TimeSinceStart() - before, 1 / 60.0, 1e-6);

    Time::StartTimeEffect("slow_motion", 0.25f, 1.0f);
    Time::SetTimeScale(0);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::SetTimeScale(1);
    EXPECT_EQ(Time::TimeScale(), 0.25f) << "the base back to 1 restores the slow motion";
    tw.Step(1);
    EXPECT_NEAR(Time::DeltaTime(), 0.25f / 60.0f, 1e-7f);

    std::vector<double> traced;
    for (const engine::Value& e : tw.Events("time_scale"))
        traced.push_back(e.Find("value")->AsDouble());
    // In order: the hit-stop starts, it ends, the slow motion starts, the base goes to 0, the base
    // returns to 1. Frames that keep the same scale add no entry.
    EXPECT_EQ(traced, (std::vector<double>{0, 1, 0.25, 0, 0.25}));
}
