#pragma once
// FreeLookRig: a camera rig that orbits its follow target and looks at its look-at target.
//
// Placement, each frame after LateUpdate (CameraSystem):
//  1. heading += xAxisValue (clamped to -1..1) * xAxisSpeed * frame time (scaled).
//  2. The orbit is blended from the three sub-rigs by yAxisValue: 0 is the bottom rig, 0.5 the
//     middle, 1 the top, linear in between (height above the target, horizontal radius).
//  3. With a live follow target the rig's object moves to
//        follow + yaw(heading + headingBias) * (0, height, -radius)
//     where yaw(a) turns +Z towards +X by a degrees about the world's up axis; so heading 0
//     puts the camera behind the target, looking along +Z. With `damping` > 0 it closes the
//     gap by 1 - exp(-dt / damping) each frame instead of at once.
//  4. The look-at point is blended the same way from the two sub-rigs in use: each looks at
//     its own lookAt target, else at the rig's lookAt; a sub-rig with neither counts for
//     nothing. The point is then moved `lookAhead` units along the heading (so a camera behind
//     a runner shows more of the way ahead than behind). The object turns to face the point,
//     with the world's up as up.
// A target that is none (never set, cleared or destroyed) leaves that part alone: without a
// follow target the rig stays where it is, without any look-at target it keeps its rotation.
// Angles are degrees. Put a Camera on the same object to see through the rig.

#include <string>

#include <glm/glm.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

struct FreeLookOrbit {
    float height = 2.5f;  // above the follow target, world units
    float radius = 4.0f;  // horizontal distance from it
    Ref<Transform> lookAt;
};

// Scene files: {"height": 2.5, "radius": 4, "lookAt": <object id or null>}.
template <>
struct FieldCodec<FreeLookOrbit> {
    static std::string Check(const Value& v);
    static std::string CheckRefs(const Value& v, const RefResolver& r);
    static std::string CheckTarget(const Value& v, const RefResolver& r);
    static void Read(FreeLookOrbit& f, const Value& v, const RefResolver& r);
    static Value Write(const FreeLookOrbit& f, const RefWriter& w);
};

class FreeLookRig : public Component {
public:
    static constexpr int kTop = 0, kMiddle = 1, kBottom = 2;

    Ref<Transform> follow;
    Ref<Transform> lookAt;
    FreeLookOrbit topRig{4.5f, 2.5f, {}};
    FreeLookOrbit middleRig{2.5f, 4.5f, {}};
    FreeLookOrbit bottomRig{0.6f, 3.5f, {}};
    float heading = 0.0f;      // degrees about the world's up axis
    float headingBias = 0.0f;  // degrees added to the heading
    float xAxisValue = 0.0f;   // horizontal input, -1..1
    float xAxisSpeed = 90.0f;  // degrees per second at full input
    float yAxisValue = 0.5f;   // 0 bottom, 0.5 middle, 1 top
    float damping = 0.0f;      // seconds; 0 follows at once
    float lookAhead = 0.0f;    // world units along the heading added to the look-at point

    // Sub-rig 0 (top), 1 (middle) or 2 (bottom); asserts the index.
    FreeLookOrbit& GetRig(int index);
    const FreeLookOrbit& GetRig(int index) const;
    float EffectiveHeading() const { return heading + headingBias; }

    // One step of the placement above (CameraSystem calls it once per frame).
    void UpdateRig(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
