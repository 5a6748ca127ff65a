#pragma once
// Environment: the sky, the ambient light and the fog of a world. The first live Environment
// is used; without one the defaults below apply (a clear, bright day).
//
// The sky is a vertical gradient: skyBottomColor below the horizon, skyHorizonColor at it,
// skyTopColor straight up. Ambient light is a hemisphere: surfaces facing up get
// ambientSkyColor, facing down ambientGroundColor, times ambientIntensity. Fog blends lit
// colours towards fogColor from fogStart to fogEnd (world units from the camera).

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

struct EnvironmentSettings {
    Color skyTopColor{0.22f, 0.50f, 0.90f, 1.0f};
    Color skyHorizonColor{0.72f, 0.87f, 0.98f, 1.0f};
    Color skyBottomColor{0.62f, 0.70f, 0.74f, 1.0f};
    Color ambientSkyColor{0.50f, 0.54f, 0.62f, 1.0f};
    Color ambientGroundColor{0.38f, 0.35f, 0.33f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = true;
    Color fogColor{0.72f, 0.87f, 0.98f, 1.0f};
    float fogStart = 25.0f;
    float fogEnd = 110.0f;
};

class Environment : public Component {
public:
    Color skyTopColor = EnvironmentSettings{}.skyTopColor;
    Color skyHorizonColor = EnvironmentSettings{}.skyHorizonColor;
    Color skyBottomColor = EnvironmentSettings{}.skyBottomColor;
    Color ambientSkyColor = EnvironmentSettings{}.ambientSkyColor;
    Color ambientGroundColor = EnvironmentSettings{}.ambientGroundColor;
    float ambientIntensity = EnvironmentSettings{}.ambientIntensity;
    bool fog = EnvironmentSettings{}.fog;
    Color fogColor = EnvironmentSettings{}.fogColor;
    float fogStart = EnvironmentSettings{}.fogStart;
    float fogEnd = EnvironmentSettings{}.fogEnd;

    EnvironmentSettings Settings() const;
    // The settings of the current world's first live Environment, or the defaults.
    static EnvironmentSettings Current();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
