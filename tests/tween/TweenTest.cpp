/*
 * Steps tweens frame by frame in a small world and compares transforms, captured values and
 * callback counts at moments whose results can be worked out by hand. Frame times are 0.25 s or
 * 0.125 s, which add up exactly in binary, so a one-second tween ends on a whole frame. Each test
 * makes its world first, because that adds the system the tweens run on. The tests go from plain
 * moves to loops and sequences, and then to early ends such as kills, destroyed targets and a
 * disabled component.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TransformTweener.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "tests/support/TestWorld.h"

using engine::Ease;
using engine::Transform;
using engine::Tweens;
using testing_support::TestWorld;

namespace {

// A world with tweens, stepping in exact quarter seconds unless a test says otherwise.
struct TweenWorld : TestWorld {
    TweenWorld() {
        World().AddSystem<engine::TweenSystem>(World());
        SetFrameTime(0.25);
    }
    Transform& Thing(const std::string& name = "Thing") { return Create(name).GetTransform(); }
};

// Heading in degrees. A heading of about 0 can also read as just under 360, so comparisons near 0
// must accept both.
float Yaw(const Transform& t) {
    return Transform::QuatToEuler(t.Rotation()).y;
}

TEST(TweenTest, MoveReachesItsEndAndCallsCompleteOnce) {
    TweenWorld tw;
    Transform& t = tw.Thing();
    t.SetPosition({2, 0, 0});
    int completed = 0;
    engine::Tween move =
        Tweens::Move(t, {6, 0, 4}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // Half of the second has passed: x = 2 + 0.5 * (6 - 2) = 4 and z = 0.5 * 4 = 2.
    tw.Step(2);
    EXPECT_NEAR(t.Position().x, 4, 1e-5f);
    EXPECT_NEAR(t.Position().z, 2, 1e-5f);
    EXPECT_TRUE(move.IsActive());
    // This runs to 1.5 s, past the end, so a completion call repeated on later frames would show
    // in the count.
    tw.Step(4);
    EXPECT_EQ(t.Position(), glm::vec3(6, 0, 4));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(TweenTest, StartIsReadWhenTheTweenBeginsAndDelayWaits) {
    TweenWorld tw;
    Transform& t = tw.Thing();
    Tweens::MoveLocal(t, {4, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    t.SetLocalPosition({2, 0, 0});  // before the first advance: this is the start
    tw.Step(2);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 2);
    // The delay used up the first 0.5 s, so this is half of the way from 2 to 4. A start read when
    // the tween was created would have been 0 and given 2 here.
    tw.Step(2);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 3);
}

TEST(TweenTest, ScaleRotateByAndValueTweens) {
    TweenWorld tw;
    Transform& t = tw.Thing();
    Tweens::Scale(t, 3, 1).SetEase(Ease::Linear);
    Tweens::RotateBy(t, {0, 720, 0}, 1).SetEase(Ease::Linear);
    engine::Color tint;
    Tweens::ColorValue({0, 0, 0, 0}, {1, 0.5f, 0, 1}, 1, [&](const engine::Color& c) {
        tint = c;
    }).SetEase(Ease::Linear);
    // At a quarter of the way the scale is 1 + 0.25 * 2 = 1.5 and green is 0.25 * 0.5 = 0.125.
    tw.Step(1);
    EXPECT_FLOAT_EQ(t.LocalScale().y, 1.5f);
    EXPECT_NEAR(Yaw(t), 180, 1e-3f);  // a quarter of two whole turns
    EXPECT_FLOAT_EQ(tint.g, 0.125f);
    EXPECT_FLOAT_EQ(tint.a, 0.25f);
    tw.Step(3);
    EXPECT_EQ(t.LocalScale(), glm::vec3(3));
    // Two whole turns end where they began. A quaternion and its negative are the same rotation,
    // so the sign of the dot product is ignored.
    EXPECT_NEAR(glm::abs(glm::dot(t.Rotation(), glm::quat(1, 0, 0, 0))), 1, 1e-5f);
    EXPECT_EQ(tint, engine::Color(1, 0.5f, 0, 1));
}

TEST(TweenTest, RotationTakesTheShortestWay) {
    TweenWorld tw;
    Transform& t = tw.Thing();
    t.SetEulerAngles({0, 350, 0});
    Tweens::RotateEuler(t, {0, 10, 0}, 1).SetEase(Ease::Linear);
    tw.Step(2);
    // From 350 to 10 is 20 degrees, and half of that lands on 0, where rounding decides which end
    // of the range is read.
    const float yaw = Yaw(t);
    EXPECT_TRUE(yaw < 1e-3f || yaw > 360 - 1e-3f) << yaw;  // through 0, not through 180
    tw.Step(2);
    EXPECT_NEAR(Yaw(t), 10, 1e-3f);
}

TEST(TweenTest, LookAtOnTheVerticalAxisTurnsTheHeadingOnly) {
    TweenWorld tw;
    Transform& t = tw.Thing();
    t.SetPosition({1, 0, 1});
    // The target lies 10 to the side and 10 ahead, a heading of 45 degrees, so one of the two
    // frames gives 22.5.
    Tweens::LookAt(t, {11, 7, 11}, 0.5f, engine::LookAxis::Vertical).SetEase(Ease::Linear);
    tw.Step(1);
    EXPECT_NEAR(Yaw(t), 22.5f, 1e-3f);
    tw.Step(1);
    EXPECT_NEAR(Yaw(t), 45, 1e-3f);
    EXPECT_NEAR(t.Up().y, 1, 1e-5f);  // never tilts towards the higher point

    Transform& free = tw.Thing("Free");
    // The tween lasts a single frame, so its ease does not affect the result. The direction (0,
    // 10, 10) has length 10 * sqrt(2), which makes y and z each sqrt(0.5).
    Tweens::LookAt(free, {0, 10, 10}, 0.25f, engine::LookAxis::Free);
    tw.Step(1);
    EXPECT_NEAR(free.Forward().y, glm::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(free.Forward().z, glm::sqrt(0.5f), 1e-5f);
}

TEST(TweenTest, YoyoLoopsGoThereAndBack) {
    TweenWorld tw;
    float value = 0;
    int steps = 0;
    Tweens::FloatValue(0, 4, 1, [&](float v) { value = v; })
        .SetEase(Ease::Linear)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; });
    // 1.5 s: the first loop is over, hence one step call, and the second is on its way from 4 to
    // 0.
    tw.Step(6);
    EXPECT_FLOAT_EQ(value, 2);  // half way back
    EXPECT_EQ(steps, 1);
    tw.Step(4);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(TweenTest, SequenceRunsItsPartsInOrderAndEachLoopRestarts) {
    TweenWorld tw;
    Transform& t = tw.Thing();
    std::vector<std::string> calls;
    auto seq = Tweens::CreateSequence();
    // The first move takes one second, and the second move and the joined scale share the next, so
    // the whole lasts 2 s and not 3.
    seq.Append(Tweens::MoveLocal(t, {1, 0, 0}, 1).SetEase(Ease::Linear))
        .AppendCallback([&] { calls.push_back("middle"); })
        .Append(Tweens::MoveLocal(t, {1, 2, 0}, 1).SetEase(Ease::Linear))
        .Join(Tweens::Scale(t, 2, 1).SetEase(Ease::Linear));
    seq.SetLoops(2).OnStepComplete([&] { calls.push_back("loop"); }).OnComplete([&] {
        calls.push_back("done");
    });
    EXPECT_FLOAT_EQ(seq.Duration(), 2);
    EXPECT_EQ(Tweens::ActiveCount(), 1);  // the parts belong to the sequence

    tw.Step(2);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.5f, 0, 0));
    // 1.5 s: the second move started from where the first ended, so it is half way from (1, 0, 0)
    // to (1, 2, 0), and the scale is half way from 1 to 2.
    tw.Step(4);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1, 1, 0));
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.5f);
    tw.Step(3);  // 2.25 s: the second loop starts again from the first part's start
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.25f, 0, 0));
    // Sixteen frames in all make 4 s, the exact end of the second loop. The last step call comes
    // before the completion call.
    tw.Step(7);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1, 2, 0));
    EXPECT_EQ(t.LocalScale(), glm::vec3(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"middle", "loop", "middle", "loop", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

// Four quarter turns looping endlessly, as a turning prop does: every 1.25 s a quarter turn.
TEST(TweenTest, EndlessSequenceOfQuarterTurnsKeepsTurning) {
    TweenWorld tw;
    tw.SetFrameTime(0.125);
    Transform& t = tw.Thing();
    t.SetEulerAngles({0, 1, 0});
    auto seq = Tweens::CreateSequence();
    for (float yaw : {90.0f, 180.0f, 270.0f, 360.0f})
        seq.Append(Tweens::RotateEuler(t, {0, yaw, 0}, 1.25f).SetEase(Ease::Linear));
    seq.SetLoops(-1);
    tw.Step(10);  // 1.25 s
    EXPECT_NEAR(Yaw(t), 90, 1e-3f);
    // 35 frames of 0.125 s: three turns take 3.75 s, and the remaining 0.625 s is half of the turn
    // from 270 to 360.
    tw.Step(25);  // 4.375 s: half way through the fourth quarter
    EXPECT_NEAR(Yaw(t), 315, 1e-3f);
    // One loop is 4 * 1.25 = 5 s, or 40 frames, so this ends at the same point of a later loop. An
    // error that grew with each loop would show in the yaw.
    tw.Step(40 * 10);  // ten more whole turns
    EXPECT_NEAR(Yaw(t), 315, 1e-2f);
    EXPECT_TRUE(seq.IsActive());
    EXPECT_EQ(seq.CompletedLoops(), 10);
}

TEST(TweenTest, KillByTargetLeavesTheValueWhereItIs) {
    TweenWorld tw;
    Transform& t = tw.Thing();
    Transform& other = tw.Thing("Other");
    int completed = 0;
    Tweens::Move(t, {8, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    auto seq = Tweens::CreateSequence();
    seq.Append(Tweens::Scale(t, 5, 1));
    Tweens::Move(other, {8, 0, 0}, 1).SetEase(Ease::Linear);
    tw.Step(2);
    EXPECT_EQ(Tweens::Kill(t), 2);  // the move and the sequence that scales it
    EXPECT_FALSE(Tweens::IsTweening(t));
    // The scale runs with the default ease, so its value is read here instead of being worked out.
    const glm::vec3 scale = t.LocalScale();
    tw.Step(4);
    EXPECT_FLOAT_EQ(t.Position().x, 4);
    EXPECT_EQ(t.LocalScale(), scale);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(other.Position().x, 8);  // other targets are untouched
}

TEST(TweenTest, KillWithCompleteJumpsToTheEnd) {
    TweenWorld tw;
    Transform& t = tw.Thing();
    int completed = 0;
    Tweens::Move(t, {8, 0, 0}, 1).OnComplete([&] { ++completed; });
    tw.Step(1);
    // Unlike the plain kill above, this one sets the end value and runs the completion callback.
    Tweens::Kill(t, true);
    EXPECT_FLOAT_EQ(t.Position().x, 8);
    EXPECT_EQ(completed, 1);
}

TEST(TweenTest, TweenOfADestroyedTargetEndsSilently) {
    TweenWorld tw;
    Transform& t = tw.Thing();
    auto& holder = tw.Create("Holder").AddComponent<engine::Behaviour>()->GetObject();
    int completed = 0;
    Tweens::Move(t, {8, 0, 0}, 1).OnComplete([&] { ++completed; });
    auto seq = Tweens::CreateSequence();
    // An endless sequence cannot finish by itself in the frames below, so only the loss of its
    // target can end it.
    seq.Append(Tweens::Scale(t, 2, 1)).SetLoops(-1);
    float value = 0;
    // A value tween has no transform to follow. The component passed last ties it to the holder,
    // so destroying the holder ends it.
    Tweens::FloatValue(
        0, 1, 1, [&](float v) { value = v; }, holder.GetComponent<engine::Behaviour>());
    tw.Step(1);
    engine::Destroy(t.GetObject());
    engine::Destroy(holder);
    // Two more seconds are longer than the one-second tweens had left, so one that still ran would
    // have completed or brought the value to 1.
    tw.Step(8);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_LT(value, 1);
}

TEST(TweenTest, ScaledTweensStandStillAtTimeScaleZeroUnscaledOnesRun) {
    TweenWorld tw;
    float scaled = 0, unscaled = 0;
    Tweens::FloatValue(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tweens::FloatValue(0, 1, 1, [&](float v) { unscaled = v; })
        .SetEase(Ease::Linear)
        .SetUnscaledTime();
    tw.Step(1);
    engine::Time::SetTimeScale(0);
    tw.Step(2);
    // Only the first frame counted for the scaled tween, while the unscaled one got all three: 3 *
    // 0.25 = 0.75.
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

TEST(TweenTest, CallbacksMayStartAndKillTweens) {
    TweenWorld tw;
    Transform& t = tw.Thing();
    engine::Tween second;
    // The callback runs while the world is stepping, so it changes the set of running tweens in
    // the middle of a frame.
    Tweens::MoveLocal(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        second = Tweens::MoveLocal(t, {1, 1, 0}, 0.5f).SetEase(Ease::Linear);
        Tweens::Kill(t);  // kills the new tween too; the finished one is already over
    });
    tw.Step(2);
    EXPECT_FALSE(second.IsActive());
    // Had the new tween survived, y would reach 1 in this half second.
    tw.Step(2);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1, 0, 0));

    // A handle outliving its tween is harmless.
    second.SetEase(Ease::OutBounce).Kill();
    EXPECT_EQ(second.Elapsed(), 0);
}

}  // namespace

namespace {

TEST(TweenTest, TransformTweenerFromASceneFileBobsAndStopsWhenDisabled) {
    TweenWorld tw;
    ASSERT_TRUE(tw.LoadSceneText(
        R"({"objects": [{"id": 1, "name": "Coin", "position": [0, 1, 0], "components": [
        {"type": "TransformTweener", "kind": "MoveBy", "value": [0, 2, 0], "duration": 1, "ease": "Linear",
         "loops": -1, "loopType": "Yoyo"}]}]})"));
    auto* tweener = tw.World().FindFirst<engine::TransformTweener>();
    Transform& coin = tweener->GetTransform();
    // MoveBy adds 2 to the starting height of 1, so the coin swings between 1 and 3 and is at 2
    // after half a second. At 1.25 s it has come a quarter of the way back: 3 - 0.25 * 2 = 2.5.
    tw.Step(2);
    EXPECT_FLOAT_EQ(coin.LocalPosition().y, 2);
    tw.Step(3);  // 1.25 s: on the way back down
    EXPECT_FLOAT_EQ(coin.LocalPosition().y, 2.5f);
    tweener->SetEnabled(false);
    // Still moving, the coin would be at 1.5 after these two frames.
    tw.Step(2);
    EXPECT_FLOAT_EQ(coin.LocalPosition().y, 2.5f);
    EXPECT_FALSE(tweener->IsPlaying());
}

}  // namespace
