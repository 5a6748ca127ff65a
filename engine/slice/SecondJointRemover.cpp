/*
 * Sorts out the fixed joints duplicated by a cut: the joints of the two halves are matched by
 * index, and each pair loses one copy or both. Which copy goes is decided by comparing how far
 * each half's centre is from the connected body.
 */
#include "engine/slice/SecondJointRemover.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/RigidBody.h"

namespace engine {
namespace {

glm::vec3 CenterOf(const SceneObject& object) {
    // Without a body the object's position stands in; halves share their pose, so their distances
    // would then tie.
    if (const RigidBody* body = object.GetComponent<RigidBody>()) return body->WorldCenterOfMass();
    return object.GetTransform().Position();
}

}  // namespace

BL_REGISTER_COMPONENT(SecondJointRemover, t) {
    t.Base<Behaviour>();
    t.Field("removeFromBoth", &SecondJointRemover::removeFromBoth);
}

void SecondJointRemover::OnObjectSliced(SceneObject&, SceneObject& negative,
                                        SceneObject& positive) {
    // The halves are copies, so their joints pair up by order.
    const std::vector<FixedJoint*> negativeJoints = negative.GetComponents<FixedJoint>();
    const std::vector<FixedJoint*> positiveJoints = positive.GetComponents<FixedJoint>();
    const size_t pairs = std::min(negativeJoints.size(), positiveJoints.size());
    // Both lists were taken before the loop, so removing a joint does not shift the pairs still to
    // come.
    for (size_t i = 0; i < pairs; ++i) {
        FixedJoint* onNegative = negativeJoints[i];
        FixedJoint* onPositive = positiveJoints[i];
        if (removeFromBoth) {
            negative.RemoveComponentImmediate(onNegative);
            positive.RemoveComponentImmediate(onPositive);
            continue;
        }
        bool keepNegative = true;
        if (const RigidBody* anchor = onNegative->ConnectedBody().Get()) {
            const glm::vec3 at = anchor->WorldCenterOfMass();
            // A tie goes to the negative half: distances 1 and 2 keep its joint, 2 and 1 the
            // positive one's, 1.5 and 1.5 the negative one's again.
            keepNegative =
                glm::length(CenterOf(negative) - at) <= glm::length(CenterOf(positive) - at);
        }
        if (keepNegative) {
            positive.RemoveComponentImmediate(onPositive);
        } else {
            negative.RemoveComponentImmediate(onNegative);
        }
    }
}

}  // namespace engine
