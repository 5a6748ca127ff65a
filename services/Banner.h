#pragma once
// Banner: the bottom banner. Init subscribes to the ad service's six banner events and loads a
// banner; every load failure retries once, 5 seconds of game time later (the wait stands still
// at time scale 0), without limit or back-off.

#include "engine/core/Behaviour.h"
#include "engine/services/AdService.h"

class Banner : public engine::Behaviour {
public:
    static constexpr float RetrySeconds = 5.0f;

    void Init();
    void LoadBanner();
    void ShowBanner();
    void HideBanner();

    void BannerAdLoadedEvent() {}
    void BannerAdLoadFailedEvent(const engine::AdError& error);
    void BannerAdClickedEvent() {}
    void BannerAdScreenPresentedEvent() {}
    void BannerAdScreenDismissedEvent() {}
    void BannerAdLeftApplicationEvent() {}

    // The standard banner at the bottom of the screen, without a placement name.
    static engine::BannerPlacement Placement();

private:
    engine::Routine LoadBannerDelayedRoutine();
};
