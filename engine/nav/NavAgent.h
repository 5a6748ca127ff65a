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

#include "engine/content/PrivateFields.h"
#include "engine/core/Component.h"

namespace engine {

class NavSystem;

class NavAgent : public Component {
    BL_PRIVATE_FIELDS(NavAgent);
    friend class NavSystem;

public:
    // Settings (the scene file's fields of the same names). Each setter applies at once to an
    // agent on the mesh.
    float Speed() const { return speed; }  // m/s, the most it goes
    void SetSpeed(float metresPerSecond);
    float Acceleration() const { return acceleration; }  // m/s²
    void SetAcceleration(float metresPerSecondSquared);
    float AngularSpeed() const { return angularSpeed; }  // degrees per second
    void SetAngularSpeed(float degreesPerSecond);
    float StoppingDistance() const { return stoppingDistance; }  // stops this close to the goal
    void SetStoppingDistance(float metres);
    float Radius() const { return radius; }
    void SetRadius(float metres);
    float Height() const { return height; }
    void SetHeight(float metres);
    float BaseOffset() const { return baseOffset; }  // the object's height above the mesh
    void SetBaseOffset(float metres);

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
    // Reached the destination (within the stopping distance).
    bool Arrived() const { return _arrived; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    NavSystem* System() const;
    // Hands changed speed, acceleration, radius and height to the crowd.
    void Refresh();

    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;

    glm::vec3 _destination{0.0f};
    bool _hasDestination = false;
    bool _stopped = false;
    bool _arrived = false;
    int _crowdIndex = -1;
    uint64_t _placedVersion = 0;
};

}  // namespace engine
