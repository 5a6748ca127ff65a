#pragma once
// The physics debug view of a windowed run: F3 shows and hides the physics shapes and contact
// normals as debug lines over the scene.

#include "engine/core/WorldSystem.h"
#include "engine/physics/PhysicsDebugData.h"

namespace engine {
class World;
}

namespace bladeline {

class WindowDebugView : public engine::WorldSystem {
public:
    explicit WindowDebugView(engine::World& world) : _world(world) {}
    const char* SystemName() const override { return "debug-view"; }
    void OnAfterLateUpdate() override;

private:
    engine::World& _world;
    engine::PhysicsDebugData _data;
    bool _shown = false;
};

}  // namespace bladeline
