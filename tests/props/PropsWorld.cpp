/*
 * Builds the world that the prop tests run in. The constructor adds the systems before a test
 * creates objects, and Box supplies the colliders that LevelWithPlayer builds on. The recording
 * haptics are installed globally, so they span exactly one fixture's life.
 */
#include "tests/props/PropsWorld.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenSystem.h"
#include "game/LevelController.h"
#include "player/PlayerController.h"

PropsWorld::PropsWorld() {
    engine::PhysicsLayers::Current().Reset();
    W().AddSystem<engine::PhysicsSystem>(W());
    W().AddSystem<engine::SliceSystem>(W());
    W().AddSystem<engine::TweenSystem>(W());
    engine::Services::InstallHaptics(&haptics);
}

PropsWorld::~PropsWorld() {
    // This runs before the members are destroyed, so the global service never keeps a pointer to a
    // dead recorder.
    engine::Services::InstallHaptics(nullptr);
}

engine::SceneObject& PropsWorld::Box(const std::string& name, glm::vec3 position, glm::vec3 size,
                                     bool isTrigger, bool isStatic) {
    engine::SceneObject& box = tw.Create(name);
    box.GetTransform().SetPosition(position);
    auto* shape = box.AddComponent<engine::BoxCollider>();
    shape->SetSize(size);
    shape->SetTrigger(isTrigger);
    // Kinematic bodies stay where a test puts them.
    if (!isStatic) box.AddComponent<engine::RigidBody>()->SetKinematic(true);
    return box;
}

PlayerController& PropsWorld::LevelWithPlayer(glm::vec3 position) {
    auto* level = tw.Create("Level").AddComponent<LevelController>();
    auto* player =
        Box("Player", position, glm::vec3(0.6f, 1.8f, 0.6f)).AddComponent<PlayerController>();
    level->pc = player;
    return *player;
}
