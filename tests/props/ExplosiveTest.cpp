// Explosives: who a blast kills and throws, its haptic pulse, its effect, and no chain reaction.

#include <gtest/gtest.h>

#include "enemies/EnemyController.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/ParticleEffect.h"
#include "engine/services/HapticsService.h"
#include "player/PlayerController.h"
#include "props/Explosive.h"
#include "tests/props/PropsWorld.h"

namespace {

// Sets off explosives among weightless bodies and checks who dies, what is thrown and what becomes
// of the barrel and its particle effect. With no gravity, a velocity can be put down to the blast
// alone, and a body out of reach keeps exactly zero. Each test wires the effect into the barrel
// before the blast, then steps the world before reading results, since the barrel is gone by then
// and only weak references to removed objects can still be asked.
class ExplosiveTest : public PropsWorld {
protected:
    // A dynamic body of `mass` resting in the air (no gravity), so only the blast moves it.
    engine::SceneObject& Body(const std::string& name, glm::vec3 position) {
        engine::SceneObject& o = Box(name, position, glm::vec3(0.5f));
        auto* body = o.GetComponent<engine::RigidBody>();
        body->SetKinematic(false);
        body->SetUseGravity(false);
        return o;
    }
    // A radius of 3 puts bodies at distance 2 inside the blast and the one at 6 outside.
    Explosive& Barrel(const std::string& name, glm::vec3 position) {
        auto* barrel = Body(name, position).AddComponent<Explosive>();
        barrel->radius = 3.0f;
        barrel->force = 10.0f;
        return *barrel;
    }
};

TEST_F(ExplosiveTest, ABlastKillsEnemiesInReachThrowsBodiesAndSparesThePlayer) {
    Explosive& barrel = Barrel("Barrel", glm::vec3(0.0f));
    engine::SceneObject& blast = tw.Create("Blast");
    // As a child of the barrel the effect would be destroyed with it, so it survives only if the
    // blast detaches it first.
    blast.GetTransform().SetParent(&barrel.GetTransform());
    auto* effect = blast.AddComponent<engine::ParticleEffect>();
    effect->looping = false;
    barrel.ps = effect;
    auto* near = Body("Near", {2, 0, 0}).AddComponent<EnemyController>();
    auto* far = Body("Far", {6, 0, 0}).AddComponent<EnemyController>();
    engine::SceneObject& crate = Body("Crate", {0, 0, 2});
    // At distance 2 the player is well within reach, so being spared is not a matter of range.
    auto* player = Box("Player", {-2, 0, 0}).AddComponent<PlayerController>();
    Explosive& other = Barrel("Other", {0, 0, -2});
    // Taken before the blast, because the plain reference to the barrel must not be used once the
    // barrel is gone.
    const engine::Ref<engine::SceneObject> barrelRef(&barrel.GetObject());
    tw.Step();

    barrel.OnSlice();
    barrel.OnSlice();  // a second contact of the same swing
    tw.Step(2);

    EXPECT_TRUE(near->dead);
    EXPECT_FALSE(far->dead);
    EXPECT_FALSE(player->IsDead());
    EXPECT_GT(crate.GetComponent<engine::RigidBody>()->Velocity().z, 0.5f);
    EXPECT_GT(near->GetComponent<engine::RigidBody>()->Velocity().x, 0.5f);
    // Exact equality works here because nothing else acts on this body.
    EXPECT_EQ(far->GetComponent<engine::RigidBody>()->Velocity(), glm::vec3(0.0f));
    // The other barrel is thrown, not set off.
    EXPECT_LT(other.GetComponent<engine::RigidBody>()->Velocity().z, -0.5f);
    EXPECT_FALSE(other.GetObject().IsDestroyRequested());
    // A single pulse, although OnSlice ran twice: the second call adds no blast.
    EXPECT_EQ(haptics.played, std::vector<engine::HapticPattern>{engine::HapticPattern::Heavy});
    EXPECT_EQ(barrelRef.Get(), nullptr);
    ASSERT_EQ(Events("explosion").size(), 1u);
    // The effect left the barrel first and plays on after it.
    EXPECT_EQ(blast.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(effect->IsAlive());
}

TEST_F(ExplosiveTest, AnEffectThatDoesNotLoopIsRemovedOnceItsParticlesAreDone) {
    Explosive& barrel = Barrel("Barrel", glm::vec3(0.0f));
    engine::SceneObject& blast = tw.Create("Blast");
    auto* effect = blast.AddComponent<engine::ParticleEffect>();
    effect->looping = false;
    // Particles are emitted for 0.5 s and live at most 0.5 s, so the last can end at 1.0 s, frame
    // 60. The checks at frames 55 and 65 stand on either side of that.
    effect->duration = 0.5f;
    effect->lifetime = engine::FloatRange(0.25f, 0.5f);
    barrel.ps = effect;
    const engine::Ref<engine::SceneObject> blastRef(&blast);
    tw.Step();
    barrel.Explode();
    tw.Step(55);  // 0.92 s
    EXPECT_NE(blastRef.Get(), nullptr);
    tw.Step(10);
    EXPECT_EQ(blastRef.Get(), nullptr);
}

}  // namespace
