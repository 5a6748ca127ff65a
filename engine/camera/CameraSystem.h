#pragma once
// CameraSystem: places every live FreeLookRig of its world once per frame, after LateUpdate
// (so the rig sees where its targets ended up), with the scaled frame time.

#include "engine/core/WorldSystem.h"

namespace engine {

class World;

class CameraSystem : public WorldSystem {
public:
    explicit CameraSystem(World& world) : _world(world) {}
    const char* SystemName() const override { return "camera"; }
    void OnAfterLateUpdate() override;

private:
    World& _world;
};

}  // namespace engine
