#pragma once
// The debug view of a windowed run: F3 shows and hides the physics shapes and contact normals
// as debug lines over the scene, and the last frame's drawing figures (draw calls, GL state
// changes, triangles) in the top left corner.

#include "engine/core/WorldSystem.h"
#include "engine/physics/PhysicsDebugData.h"

namespace engine {
class World;
}

namespace bladeline {

class WindowDebugView : public engine::WorldSystem {
public:
    explicit WindowDebugView(engine::World& world) : _world(world) {}
    ~WindowDebugView() override;
    const char* SystemName() const override { return "debug-view"; }
    void OnAfterLateUpdate() override;

private:
    void Show(bool shown);
    void DrawFigures() const;

    engine::World& _world;
    engine::PhysicsDebugData _data;
    bool _shown = false;
    int _drawer = 0;
};

}  // namespace bladeline
