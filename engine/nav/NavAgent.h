#pragma once
// NavAgent: moves its object over the world's navigation mesh (DetourCrowd), turning it
// towards its motion, avoiding other agents.
//
// The agent stands on the mesh at its transform's position when it becomes active and
// enabled (and whenever the mesh is rebuilt); moving the transform yourself warps it there.
// After every frame's Update (and routines) the crowd advances by the frame time and the
// object is placed where the agent went: position (with `baseOffset` up) and a yaw turned
// towards the velocity at `angularSpeed`. A destination that cannot be reached takes the
// agent to the nearest reachable point. Without a mesh, or off it, the agent does nothing.
// Units: metres, seconds, degrees.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class NavSystem;

class NavAgent : public Component {
public:
    float speed = 3.5f;             // m/s, the most it goes
    float acceleration = 8.0f;      // m/s²
    float angularSpeed = 120.0f;    // degrees per second
    float stoppingDistance = 0.0f;  // it stops this close to the destination
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // the object's height above the mesh surface

    // Asks for a path to the nearest mesh point near `target`; false when there is none.
    bool SetDestination(const glm::vec3& target);
    const glm::vec3& Destination() const { return _destination; }
    bool HasPath() const { return _hasDestination; }
    void ResetPath();

    // A stopped agent slows to a halt and keeps its destination; clearing the flag goes on.
    bool IsStopped() const { return _stopped; }
    void SetStopped(bool stopped);

    glm::vec3 Velocity() const;
    // Along the path to the destination (0 without one; the straight distance for parts
    // of the path not yet planned).
    float RemainingDistance() const;
    bool IsOnNavMesh() const { return _crowdIndex >= 0; }
    // Puts the agent at the nearest mesh point to `position`; false when there is none.
    bool Warp(const glm::vec3& position);
    // Applies changed speed, acceleration, radius and height.
    void Refresh();

    // The crowd's slot (engine-internal).
    int CrowdIndex() const { return _crowdIndex; }
    void SetCrowdIndex(int index) { _crowdIndex = index; }
    uint64_t& PlacedVersion() { return _placedVersion; }
    bool& Arrived() { return _arrived; }
    bool Arrived() const { return _arrived; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    NavSystem* System() const;

    glm::vec3 _destination{0.0f};
    bool _hasDestination = false;
    bool _stopped = false;
    bool _arrived = false;
    int _crowdIndex = -1;
    uint64_t _placedVersion = 0;
};

}  // namespace engine
