#include "engine/slice/MassFixer.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/MeshMeasures.h"

namespace engine {
namespace {

double DrawnVolume(const SceneObject& object) {
    const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
    const auto mesh = renderer ? renderer->Mesh() : nullptr;
    return mesh ? std::max(0.0, MeshVolume(*mesh)) : 0.0;
}

}  // namespace

BL_REGISTER_COMPONENT(MassFixer, t) {
    t.Base<Behaviour>();
}

void MassFixer::OnObjectSliced(SceneObject& original, SceneObject& negative,
                               SceneObject& positive) {
    RigidBody* negativeBody = negative.GetComponent<RigidBody>();
    RigidBody* positiveBody = positive.GetComponent<RigidBody>();
    if (!negativeBody || !positiveBody) return;
    const RigidBody* source = original.GetComponent<RigidBody>();
    // Without a body of its own the original's halves were given new ones, of the default mass.
    const float total = source ? source->Mass() : negativeBody->Mass();
    // Both halves have the original's transform, so their object-space volumes compare as is.
    const double negativeVolume = DrawnVolume(negative);
    const double volume = negativeVolume + DrawnVolume(positive);
    float share = volume > 0.0 ? static_cast<float>(negativeVolume / volume) : 0.5f;
    share = std::clamp(share, kMinShare, 1.0f - kMinShare);
    negativeBody->SetMass(total * share);
    positiveBody->SetMass(total * (1.0f - share));
}

}  // namespace engine
