/*
 * Start names the ad units when it starts the service, then requests a banner with
 * Banner::Placement, the same size and position that the Banner component asks for.
 */
#include "services/AdSdkBootstrap.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/services/Services.h"
#include "services/AdSettings.h"
#include "services/Banner.h"

BL_REGISTER_COMPONENT(AdSdkBootstrap, t) {
    t.Base<engine::Behaviour>();
}

const std::vector<std::string>& AdSdkBootstrap::AdUnits() {
    static const std::vector<std::string> units{"rewardedvideo", "interstitial", "offerwall",
                                                "banner"};
    // The list is built on the first call and handed out by reference afterwards.
    return units;
}

void AdSdkBootstrap::Start() {
    engine::AdService& ads = engine::Services::Ads();
    ads.ValidateIntegration();
    ads.Init(AdSettings::Load().bootstrapAppKey, AdUnits());
    ads.LoadBanner(Banner::Placement());
    ads.LoadInterstitial();
    ads.ShowInterstitial();
}
