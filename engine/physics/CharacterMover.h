#pragma once
// CharacterMover: a capsule moved by requested displacements, not by the simulation.
//
// Move(motion) sweeps the capsule through the world: it slides along walls, climbs steps up
// to `stepOffset` metres, does not go up slopes steeper than `slopeLimit` degrees (it slides
// down them instead), and stops at ceilings. Static, kinematic and dynamic shapes all block
// it; it pushes nothing (push bodies from OnControllerHit). Shapes on its own object and on
// its descendants, triggers, and layers that do not collide with the object's layer are
// passed through. After the move each behaviour of the object receives OnControllerHit once
// for every shape hit (in the order first hit); a handler may destroy or deactivate anything.
//
// The capsule stands along the object's Y axis: `height` tip to tip and `radius` (metres,
// scaled with the object), around `center`. It is also a collider of the world: triggers see
// it, queries hit it and dynamic bodies collide with it. It has no RigidBody.

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

enum MoveFlags : uint32_t { MoveNone = 0, MoveSides = 1, MoveAbove = 2, MoveBelow = 4 };

class CharacterMover : public Collider {
    BL_PRIVATE_FIELDS(CharacterMover);

public:
    // Settings (the scene file's fields of the same names); a new size rebuilds the capsule
    // in the world at once.
    float Radius() const { return radius; }
    void SetRadius(float metres);
    float Height() const { return height; }
    void SetHeight(float metres);
    float SlopeLimit() const { return slopeLimit; }  // degrees
    void SetSlopeLimit(float degrees) { slopeLimit = degrees; }
    float StepOffset() const { return stepOffset; }  // metres
    void SetStepOffset(float metres) { stepOffset = metres; }
    // Metres kept between the capsule and what it touches.
    float SkinWidth() const { return skinWidth; }
    void SetSkinWidth(float metres);
    // Metres; shorter moves are ignored.
    float MinMoveDistance() const { return minMoveDistance; }
    void SetMinMoveDistance(float metres) { minMoveDistance = metres; }

    ColliderShape Shape() const override { return ColliderShape::Mover; }

    // Moves by `motion` (world space, metres); returns where it touched (MoveFlags).
    uint32_t Move(const glm::vec3& motion);
    // Touching ground that is no steeper than the slope limit at the end of the last Move.
    bool IsGrounded() const { return _grounded; }
    // The displacement the last Move achieved, divided by the frame time (the fixed step when
    // called from FixedUpdate), m/s.
    glm::vec3 Velocity() const { return _velocity; }
    uint32_t Flags() const { return _flags; }

    // Capsule dimensions in world units (scale applied).
    float WorldRadius() const;
    float WorldHeight() const;
    void AppendWorldTriangles(std::vector<glm::vec3>& out) const override;

private:
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    float minMoveDistance = 0;
    bool _grounded = false;
    glm::vec3 _velocity{0.0f};
    uint32_t _flags = MoveNone;
};

}  // namespace engine
