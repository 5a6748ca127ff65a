#pragma once
// NavMeshSettings: marks a scene as having a navigation mesh and says how to build it.
// Put one on any object of the scene. When the scene loads, the mesh is built from the
// static colliders (no rigid body, not triggers, not character movers) of the scenes that
// carry settings, on the layers of `walkableLayers`; unloading such a scene rebuilds it
// without that scene's geometry. Units: metres and degrees.

#include "engine/core/Component.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {

class NavMeshSettings : public Component {
public:
    float agentRadius = 0.5f;    // how far the mesh keeps from walls
    float agentHeight = 2.0f;    // clearance needed under ceilings
    float agentClimb = 0.4f;     // the highest ledge an agent steps up
    float agentSlope = 45.0f;    // the steepest walkable slope, degrees
    float cellSize = 0.2f;       // horizontal resolution of the build
    float cellHeight = 0.1f;     // vertical resolution of the build
    float minRegionArea = 2.0f;  // m²: smaller islands are dropped
    LayerMask walkableLayers = LayerMask::All();
};

}  // namespace engine
