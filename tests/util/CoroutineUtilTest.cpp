/*
 * Checks timed repeats, value animations and delays by collecting what their callbacks receive.
 * The frame time is fixed, so each duration is a whole number of frames and the expected lists can
 * be counted by hand. Chaining is checked too, with each link's time starting at its own turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"
#include "util/CoroutineUtil.h"

using testing_support::TestWorld;

namespace {

struct Host : engine::Behaviour {};

struct Fixture {
    // With 0.1 s frames, a 0.2 s period is two frames and a 0.4 s animation is four.
    Fixture() { tw.SetFrameTime(0.1); }
    TestWorld tw;
    Host& host = *tw.Create("Host").AddComponent<Host>();
};

TEST(CoroutineUtilTest, Repetitions) {
    Fixture f;
    std::vector<int> endless, counted;
    auto repeat = CoroutineUtil::Repeat(f.host, 0.2f, [&](int i) { endless.push_back(i); });
    CoroutineUtil::Repeat(f.host, 0.1f, 3, [&](int i) { counted.push_back(i); });
    EXPECT_EQ(endless, std::vector<int>{0}) << "the first step at once";
    EXPECT_TRUE(counted.empty()) << "a period before the first step";
    f.tw.Step(3);
    EXPECT_EQ(counted, (std::vector<int>{0, 1, 2}));
    // Six frames have now passed. The endless repeat fired at 0, 0.2, 0.4 and 0.6 s, giving 0 to
    // 3, while the counted one ended after its third call.
    f.tw.Step(3);
    EXPECT_EQ(endless, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(counted.size(), 3u);
    repeat->Stop();
    f.tw.Step(4);
    EXPECT_EQ(endless.size(), 4u);
}

TEST(CoroutineUtilTest, AnimationsFollowTheirCurveInGameTime) {
    // Matches 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(CoroutineUtil::Evaluate(CoroutineUtil::Curve::EaseInOut, 0.25f), 0.15625f);
    Fixture f;
    std::vector<float> linear, pingPong;
    CoroutineUtil::Animate(f.host, 2.0f, 4.0f, 0.4f, [&](float v) { linear.push_back(v); });
    CoroutineUtil::PingPong(f.host, 0.0f, 1.0f, 0.2f, [&](float v) { pingPong.push_back(v); });
    EXPECT_TRUE(linear.empty()) << "nothing is applied in the start call";
    // At scale 0 frames still run but game time stands still. The scale is static, so it must go
    // back to 1 before the animations can advance.
    engine::Time::SetTimeScale(0);
    f.tw.Step(5);
    engine::Time::SetTimeScale(1);
    f.tw.Step(6);
    ASSERT_EQ(linear.size(), 9u);  // 5 frozen frames apply the start value, then 4 frames of 0.1 s
    EXPECT_FLOAT_EQ(linear[4], 2.0f);
    // Entry 5 is the first moving frame (2.5) and entry 6 the second: 0.2 s of 0.4 s is halfway
    // from 2 to 4.
    EXPECT_FLOAT_EQ(linear[6], 3.0f);
    EXPECT_FLOAT_EQ(linear.back(), 4.0f);
    // Two frames up and two down give the last four values; rounding to three decimals removes
    // accumulated float error before the exact comparison.
    std::vector<float> tail(pingPong.end() - 4, pingPong.end());
    for (float& v : tail) v = std::round(v * 1000) / 1000;
    EXPECT_EQ(tail, (std::vector<float>{0.5f, 1.0f, 0.5f, 0.0f}));
}

TEST(CoroutineUtilTest, ChainedAnimationBeginsAtItsTurnAndDelayCountsFromIt) {
    Fixture f;
    std::vector<std::string> log;
    // Three characters are enough to tell the steps apart: 0.5 prints as "0.500000" and is logged
    // as "0.5".
    auto head = CoroutineUtil::Animate(
        f.host, 0.2f, [&](float p) { log.push_back("a " + std::to_string(p).substr(0, 3)); });
    head->Then(CoroutineUtil::Delay(f.host, 0.2f, [&] { log.push_back("delay done"); }))
        ->Then(CoroutineUtil::Animate(
            f.host, 0.1f, [&](float p) { log.push_back("b " + std::to_string(p).substr(0, 3)); }));
    f.tw.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a 0.5", "a 1.0"}));
    f.tw.Step(1);
    EXPECT_EQ(log.size(), 2u) << "the delay counts from its turn";
    // The delay began in frame two, when "a" ended, so its 0.2 s are over in frame four. The next
    // animation applies its start value in that same frame and its end value one frame later.
    f.tw.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a 0.5", "a 1.0", "delay done", "b 0.0"}));
    f.tw.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a 0.5", "a 1.0", "delay done", "b 0.0", "b 1.0"}));
}

}  // namespace
