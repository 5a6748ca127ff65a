#pragma once
// AdSdkBootstrap: a start-up component that starts the ad SDK on its own, with the second
// application key of config/ads.json ("bootstrapAppKey") and an explicit list of ad units, then
// loads a banner and an interstitial and asks for an interstitial at once (no readiness check,
// time scale untouched). No other component refers to it; the boot scene does not carry it.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class AdSdkBootstrap : public engine::Behaviour {
public:
    static const std::vector<std::string>&
    AdUnits();  // rewardedvideo, interstitial, offerwall, banner

protected:
    void Start() override;
};
