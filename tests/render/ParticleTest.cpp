// Particle effects: emission, lifetime, curves over life, play and stop, and outliving a parent.
// No GL needed: the render system's null backend simulates them.

#include <gtest/gtest.h>

#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Color;
using engine::ParticleEffect;

// Googletest builds a new fixture for each test, so no effects or frame-time settings carry over
// from one test to the next.
class ParticleTest : public ::testing::Test {
protected:
    ParticleTest() { tw.World().AddSystem<engine::RenderSystem>(tw.World()); }
    // The component starts as soon as it is added, before a test can set any field. Unless
    // playOnAwake is passed, Make therefore stops it again, and the test configures it and calls
    // Play or Emit itself. The parameter does not change the component's own field. The world owns
    // the effect; the reference is only borrowed.
    ParticleEffect& Make(bool playOnAwake = false) {
        engine::SceneObject& o = tw.Create("Effect");
        auto* e = o.AddComponent<ParticleEffect>();  // wakes at once: playOnAwake starts it
        if (!playOnAwake) e->Stop();
        return *e;
    }
    testing_support::TestWorld tw;
};

TEST_F(ParticleTest, ABurstLivesItsLifetimeWithColourAndSizeOverLife) {
    ParticleEffect& e = Make();
    e.looping = false;
    e.duration = 1;
    e.emissionRate = 0;
    e.bursts = {{0.0f, 12}};
    e.lifetime = 0.5f;
    e.speed = 0;
    e.startSize = 2;
    e.startColor = Color(1, 1, 1, 1);
    // Two keys span the whole life, so at half life the colour is midway between opaque red and
    // transparent blue: (0.5, 0, 0.5, 0.5).
    e.colorOverLife = {Color(1, 0, 0, 1), Color(0, 0, 1, 0)};
    // Three keys sit at 0, 0.5 and 1 of the life. At age 0.25 of 0.5 the factor is the middle key,
    // 0.5; at age 0.375 (three quarters) it is halfway from 0.5 to 0, which is 0.25.
    e.sizeOverLife = {1, 0.5f, 0};
    e.Play();
    EXPECT_EQ(e.ParticleCount(), 12) << "a burst at time 0 goes off on Play";

    // 0.125 is exact in binary, so the ages add up without rounding and four steps make exactly
    // the lifetime of 0.5.
    tw.SetFrameTime(0.125);
    tw.Step(2);  // age 0.25: half way through life
    ASSERT_EQ(e.ParticleCount(), 12);
    const engine::Particle& p = e.Particles().front();
    EXPECT_FLOAT_EQ(p.age, 0.25f);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(p.size, 1.0f, 1e-5f);  // 2 * 0.5
    tw.Step(1);
    EXPECT_NEAR(e.Particles().front().size, 0.5f, 1e-5f);  // age 0.375: 2 * 0.25
    // The age now equals the lifetime, and that already counts as dead.
    tw.Step(1);
    EXPECT_EQ(e.ParticleCount(), 0) << "gone at the end of their life";
}

// The lifetime of 10 s is far longer than any run here, so no particle dies and the count equals
// everything emitted so far.
TEST_F(ParticleTest, EmissionRateFillsEachCycleAndLoopingKeepsGoing) {
    struct Case {
        bool looping;
        float seconds;
        int expected;
        // At 20 a second, looping gives 20 after 1 s and 40 after 2 s. Without looping, emission
        // ends with the 1 s cycle, so 2 s still gives 20.
        bool emitting;
    } cases[] = {{true, 1.0f, 20, true}, {true, 2.0f, 40, true}, {false, 2.0f, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.looping ? "looping" : "once");
        ParticleEffect& e = Make();
        e.looping = c.looping;
        e.duration = 1;
        e.emissionRate = 20;
        e.lifetime = 10;
        e.Play();
        tw.SetFrameTime(0.05);
        // 0.05f is not exact, so the quotient is rounded rather than cut off: 1 s gives 20 steps
        // and 2 s gives 40.
        tw.Step(int(std::lround(c.seconds / 0.05f)));
        EXPECT_NEAR(e.ParticleCount(), c.expected, 1);
        EXPECT_EQ(e.IsEmitting(), c.emitting);
        // This holds for the finished one-shot effect too: an effect is alive while it has
        // particles, even when it no longer emits.
        EXPECT_TRUE(e.IsAlive());
        // The cases share one world, so the finished effect is switched off before the next one is
        // made.
        e.GetObject().SetActive(false);
    }
}

TEST_F(ParticleTest, StopLetsParticlesFinishAndStopAndClearRemovesThem) {
    ParticleEffect& e = Make(true);
    e.emissionRate = 100;
    e.lifetime = 1;
    tw.Step(10);
    EXPECT_TRUE(e.IsEmitting()) << "played on awake";
    const int before = e.ParticleCount();
    ASSERT_GT(before, 0);
    e.Stop();
    tw.Step();
    // Only an upper bound is checked, because after Stop the count may fall as particles expire
    // but must not grow.
    EXPECT_LE(e.ParticleCount(), before) << "no new particles";
    EXPECT_GT(e.ParticleCount(), 0);
    // With the step after Stop this makes 61 frames of 1/60 s, more than the 1 s lifetime, so even
    // the youngest particle has expired.
    tw.Step(60);
    EXPECT_FALSE(e.IsAlive());
    e.Play();
    tw.Step(5);
    // No Step follows, so the particles must go within the call itself and not in the next frame.
    e.StopAndClear();
    EXPECT_EQ(e.ParticleCount(), 0);
}

TEST_F(ParticleTest, ADetachedEffectOutlivesItsDestroyedParent) {
    engine::SceneObject& parent = tw.Create("Explosive");
    parent.GetTransform().SetPosition({5, 1, 0});
    engine::SceneObject& child = tw.Create("Blast", &parent.GetTransform());
    // The world position is the parent's (5, 1, 0) plus this offset, (5, 2, 0), which Detach has
    // to preserve.
    child.GetTransform().SetLocalPosition({0, 1, 0});
    auto* e = child.AddComponent<ParticleEffect>();
    e->Stop();
    e->looping = false;
    e->emissionRate = 0;
    e->bursts = {{0, 30}};
    e->lifetime = 1;
    e->speed = 0;
    // The Ref tests false once its component is destroyed, so it can be asked after Destroy, when
    // a raw pointer could be dangling.
    engine::Ref<ParticleEffect> ref(e);

    // Detach has to come before Destroy, since an effect that is still a child is destroyed along
    // with its parent, as the second half shows.
    e->Detach();
    e->Play();
    tw.World().Destroy(parent);
    tw.Step();
    ASSERT_TRUE(ref) << "the effect is no longer part of the destroyed object";
    EXPECT_EQ(ref->GetTransform().Parent(), nullptr);
    EXPECT_EQ(ref->GetTransform().Position(), glm::vec3(5, 2, 0)) << "kept its world position";
    EXPECT_EQ(ref->ParticleCount(), 30);
    // Speed is 0, so a particle stays where it was emitted and shows where the effect stood at
    // that moment.
    EXPECT_EQ(ref->Particles().front().position, glm::vec3(5, 2, 0));
    tw.Step(30);
    EXPECT_EQ(ref->ParticleCount(), 30) << "still simulated half a second later";

    // Without Detach the effect goes with its parent.
    engine::SceneObject& other = tw.Create("Other");
    auto* attached = tw.Create("Fx", &other.GetTransform()).AddComponent<ParticleEffect>();
    engine::Ref<ParticleEffect> attachedRef(attached);
    tw.World().Destroy(other);
    tw.Step();
    EXPECT_FALSE(attachedRef);
}

TEST_F(ParticleTest, GravityAndSpeedMoveParticlesAndConesStayWithinTheirAngle) {
    ParticleEffect& e = Make();
    e.emissionRate = 0;
    e.shape = engine::ParticleShape::Cone;
    e.coneAngle = 20;
    e.speed = 4;
    e.lifetime = 5;
    // Emit adds particles at once, without Play or a Step, so the velocities checked below are
    // those at launch.
    e.Emit(200);
    for (const auto& p : e.Particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 4, 1e-4f);
        // Dividing y by the speed gives the cosine of the angle to the +y axis. Staying within 20
        // degrees means a cosine of at least cos 20, about 0.94.
        EXPECT_GE(p.velocity.y / 4, std::cos(glm::radians(20.0f)) - 1e-5f);
    }
    // Without this, front() below could be one of the 200 cone particles instead of the falling
    // one.
    e.Clear();
    e.speed = 0;
    e.gravity = 10;
    e.Emit(1);
    tw.SetFrameTime(0.1);
    tw.Step(10);
    // Positive gravity pulls down: ten steps of 0.1 s at 10 take the velocity from 0 to -10.
    EXPECT_NEAR(e.Particles().front().velocity.y, -10, 1e-3f);
}

TEST_F(ParticleTest, SceneFilesTakeRangesBurstsAndCurves) {
    tw.LoadSceneText(R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleEffect",
        "lifetime": [0.5, 1.5], "speed": 3, "bursts": [{"time": 0.2, "count": 5}],
        "colorOverLife": ["#FF0000", [0, 0, 1, 0]], "shape": "cone", "playOnAwake": false}]}]})");
    auto* e = tw.World().FindObject("Fx")->GetComponent<ParticleEffect>();
    // An array of two numbers is read as a range, while a plain number such as the speed gives a
    // range made from that one value.
    EXPECT_EQ(e->lifetime, engine::FloatRange(0.5f, 1.5f));
    EXPECT_EQ(e->speed, engine::FloatRange(3.0f));
    ASSERT_EQ(e->bursts.size(), 1u);
    EXPECT_EQ(e->bursts[0].count, 5);
    EXPECT_EQ(e->shape, engine::ParticleShape::Cone);
    // The end of life gives the last key, here written as an array; colour keys may mix that form
    // with hex strings.
    EXPECT_EQ(e->ColorAt(1.0f), Color(0, 0, 1, 0));

    // A burst cannot lie before the start of the cycle, so a negative time is refused and the
    // message has to name the field.
    const std::string error = tw.LoadSceneTextError(R"({"objects": [{"name": "Fx", "components": [
        {"type": "ParticleEffect", "bursts": [{"time": -1, "count": 5}]}]}]})");
    EXPECT_NE(error.find("bursts"), std::string::npos) << error;
}

}  // namespace
