#pragma once
// CameraSystem: places every live FreeLookRig of its world once per frame, after LateUpdate
// (so the rig sees where its targets ended up), with the scaled frame time; then shakes every
// live CameraShake, whose offset it takes away again at the start of the next frame.

#include "engine/core/WorldSystem.h"

namespace engine {

class World;

class CameraSystem : public WorldSystem {
public:
    explicit CameraSystem(World& world) : _world(world) {}
    const char* SystemName() const override { return "camera"; }
    void OnFrameBegin() override;
    void OnAfterLateUpdate() override;

private:
    World& _world;
};

}  // namespace engine
