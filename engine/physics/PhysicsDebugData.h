#pragma once
// Debug data of the physics world for a renderer to draw: world-space lines for the shapes
// and contact points with their normals. Filled on request (PhysicsSystem::CollectDebugData).

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace engine {

struct DebugLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    Color color;
};

struct DebugContact {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit
};

struct PhysicsDebugData {
    std::vector<DebugLine> lines;
    std::vector<DebugContact> contacts;
    void Clear() {
        lines.clear();
        contacts.clear();
    }
};

}  // namespace engine
