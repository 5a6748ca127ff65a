/*
 * Replaces the velocities of both halves after a cut with the ones the original's rigid motion
 * implies, reading all source values first and then writing each half in turn.
 */
#include "engine/slice/ForceReapplier.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/RigidBody.h"

namespace engine {
namespace {

// Null for a missing, kinematic or inactive body, which the callback then leaves untouched.
RigidBody* DynamicBody(const SceneObject& object) {
    RigidBody* body = object.GetComponent<RigidBody>();
    return body && !body->IsKinematic() && body->IsActiveAndEnabled() ? body : nullptr;
}

}  // namespace

BL_REGISTER_COMPONENT(ForceReapplier, t) {
    t.Base<Behaviour>();
    t.Field("separationSpeed", &ForceReapplier::separationSpeed);
}

void ForceReapplier::OnObjectSliced(SceneObject& original, SceneObject& negative,
                                    SceneObject& positive) {
    const RigidBody* source = original.GetComponent<RigidBody>();
    if (!source) return;
    const glm::vec3 velocity = source->Velocity();
    const glm::vec3 spin = source->AngularVelocity();
    const glm::vec3 center = source->WorldCenterOfMass();
    RigidBody* halves[2] = {DynamicBody(negative), DynamicBody(positive)};
    glm::vec3 apart(0.0f);
    if (halves[0] && halves[1] && separationSpeed > 0.0f) {
        const glm::vec3 between = halves[1]->WorldCenterOfMass() - halves[0]->WorldCenterOfMass();
        // Coinciding centres give no direction to normalise, so the push stays zero.
        if (glm::length(between) > 1e-6f)
            apart = glm::normalize(between) * (0.5f * separationSpeed);
    }
    for (int i = 0; i < 2; ++i) {
        if (!halves[i]) continue;
        const glm::vec3 arm = halves[i]->WorldCenterOfMass() - center;
        // A spin of (0, 0, 2) with an arm of (1, 0, 0) adds (0, 2, 0) to the velocity.
        halves[i]->SetVelocity(velocity + glm::cross(spin, arm) + (i == 0 ? -apart : apart));
        halves[i]->SetAngularVelocity(spin);
    }
}

}  // namespace engine
