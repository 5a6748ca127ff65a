#pragma once
// Light: the scene's directional light, shining along its object's +Z (Forward).
// The first live light of the world lights the scene; others are ignored.
// Shadows come from a shadow map that covers `shadowDistance` units in front of the camera,
// filtered for soft edges; `shadowStrength` 0 makes them invisible, 1 leaves only ambient light.

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 0.8f;
    bool shadows = true;
    float shadowStrength = 0.8f;   // 0..1
    float shadowDistance = 40.0f;  // world units from the camera
    float shadowSoftness = 1.5f;   // filter radius in shadow-map texels

    // The light of the current world, nullptr when none is live.
    static Light* Main();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
