#pragma once
// MassFixer: shares a cut object's mass between its halves by volume.

#include "engine/core/Behaviour.h"
#include "engine/slice/IObjectSliced.h"

namespace engine {

// When its object is cut, gives each half's RigidBody the share of the original's mass that its
// volume is of the two volumes, so the masses add up to the original's (a half copies the whole
// mass otherwise). The original's mass is its RigidBody's, or the new bodies' default (1 kg)
// when it had none. Each half gets at least kMinShare of the mass, so a sliver stays a body the
// simulation can handle; halves without a volume (open meshes) get half each.
class MassFixer : public Behaviour, public IObjectSliced {
public:
    static constexpr float kMinShare = 0.01f;

    void OnObjectSliced(SceneObject& original, SceneObject& negative,
                        SceneObject& positive) override;
};

}  // namespace engine
